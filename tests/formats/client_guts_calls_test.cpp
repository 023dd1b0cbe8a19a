// VDTCheckFormat reads the library's own sequences without taking references, and a client's
// guts inside a table see exactly the calls that the public table reading (named_value.h) makes,
// member by member and record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "varok/member_names.h"
#include "varok/named_value.h"
#include "varok/sequence_slots.h"

namespace varok {
namespace {

using namespace varok_test;
using CallLog = std::vector<std::string>;

constexpr uint16_t kClientKind = GutsFlag | 8;

// A client's sequence that forwards to one of the library's and logs every call made on it.
class LoggingSequence final : public SequenceSlots<LoggingSequence> {
 public:
  LoggingSequence(const VarData& inner, CallLog* log) : inner_(inner), log_(log) {}
  HRESULT VRK_STDCALL QueryInterface(const GUID& iid, void** out) override {
    log_->push_back("QueryInterface");
    if (iid == IID_IUnknown || iid == IID_IVarDataGuts || iid == IID_IVarDataSequence) {
      *out = this;
      ++count_;
      return kS_OK;
    }
    *out = nullptr;
    return kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override {
    log_->push_back("AddRef");
    return static_cast<uint32_t>(++count_);
  }
  uint32_t VRK_STDCALL Release() override {
    log_->push_back("Release");
    const int remaining = --count_;
    if (remaining == 0) delete this;
    return static_cast<uint32_t>(remaining);
  }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }
  // GetAt and SetAt, through SequenceSlots in this compiler's slot form.
  VarData ElementAt(uint32_t index) {
    log_->push_back("GetAt");
    return Inner()->GetAt(index);
  }
  void StoreAt(uint32_t index, VarData& value) { Inner()->SetAt(index, value); }
  uint32_t VRK_STDCALL Count() override {
    log_->push_back("Count");
    return Inner()->Count();
  }
  IVarDataSequence* VRK_STDCALL Clone() override { return nullptr; }

 private:
  ~LoggingSequence() = default;
  IVarDataSequence* Inner() const { return static_cast<IVarDataSequence*>(inner_.Guts()); }
  VarData inner_;
  CallLog* log_;
  int count_ = 1;
};

VarData Logged(const VarData& sequence, CallLog* log, uint16_t kind = KindSequence) {
  return VarData::Adopt(kind, new LoggingSequence(sequence, log));
}

// What the public reading of the format check's loop calls on the value's guts: the member's
// value in every record of the prototype, read as named_value.h reads it.
CallLog PublicReadingCalls(const NamedValue& value, uint32_t records, CallLog* log) {
  log->clear();
  for (uint32_t record = 0; record < records; ++record) MemberValue(value.value, record, 0).Kind();
  return *log;
}

TEST_F(RegistryTest, ClientGutsInsideOwnSequencesSeeThePublicReadingsCalls) {
  const NamedValue format =
      Table("C", {"m"}, {{VarData::Adopt(kClientKind, NewRawGuts("p", 1))}, {Double(0)}});
  VDTAddFormat(&format, 0);
  CallLog log;
  struct Case {
    const char* label;
    NamedValue value;
    size_t expectedCalls;  // on the client's guts, per check
  };
  // A client's element: the copy GetAt hands out is counted up and down. A client's record: the
  // copy of it, its interface asked, the element read, both let go. A client's element that is no
  // sequence, in a record's place: its copy only.
  // A client's member value stored over an own one after a check has read the record, and a
  // record cloned from one that holds a client's member value: neither may pass for a record of
  // the library's own values.
  NamedValue storedOver = Table("C", {"m"}, {{Ansi("own")}, {Double(1)}});
  EXPECT_FALSE(VDTCheckFormat("C", &storedOver));
  SequenceOf(SequenceOf(storedOver.value)->GetAt(1))
      ->SetAt(1, Logged(Record({}), &log, kClientKind));
  const VarData recordWithClients = Record({Logged(Record({}), &log, kClientKind)});
  const NamedValue cloned =
      Named(Sequence({Sequence({Ansi("C"), Ansi("m")}),
                      VarData::Adopt(KindSequence, SequenceOf(recordWithClients)->Clone()),
                      Record({Double(2)})}),
            {{"m", 0}});
  // clang-format off
  const Case cases[] = {
      {"a client's member value", Table("C", {"m"}, {{Logged(Record({}), &log, kClientKind)}, {Double(1)}}), 2},
      {"a client's member value stored over an own one", storedOver, 2},
      {"a record cloned from one holding a client's member value", cloned, 2},
      {"a client's record", Named(Sequence({Sequence({Ansi("C"), Ansi("m")}),
                                            Logged(Record({VarData::Adopt(kClientKind, NewRawGuts("v", 1))}), &log),
                                            Record({Double(2)})}),
                                  {{"m", 0}}),
       5},
      {"a client's guts in a record's place",
       Named(Sequence({Sequence({Ansi("C"), Ansi("m")}), Logged(Record({}), &log, kClientKind), Record({Double(2)})}),
             {{"m", 0}}),
       2},
  };
  // clang-format on
  for (const Case& c : cases) {
    const CallLog expected = PublicReadingCalls(c.value, 2, &log);
    EXPECT_EQ(expected.size(), c.expectedCalls) << c.label;
    log.clear();
    VDTCheckFormat("C", &c.value);
    EXPECT_EQ(log, expected) << c.label;
  }
}

// The prototype's member names are read in place from the library's own header and texts; a
// client's guts among the names, or a client's header, see the calls of the public MemberNames.
TEST_F(RegistryTest, ClientGutsInThePrototypesHeaderSeeThePublicMemberNamesCalls) {
  CallLog log;
  const VarData header =
      Sequence({Ansi("H"), Ansi("a"), Logged(Sequence({}), &log, kClientKind), Ansi("b")});
  struct Case {
    const char* label;
    VarData table;
  };
  const Case cases[] = {
      {"a client's guts among the names", Sequence({header, Record({Double(0)})})},
      {"a client's header", Sequence({Logged(header, &log), Record({Double(0)})})},
  };
  const NamedValue value =
      Named(Sequence({Sequence({Ansi("H")}), Record({Double(1)})}), {{"a", 0}, {"", 1}, {"b", 2}});
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(MemberNames(c.table).size(), 3u) << c.label;
    const CallLog expected = log;
    EXPECT_FALSE(expected.empty()) << c.label;
    const NamedValue format = Named(c.table, {{"a", 0}, {"", 1}, {"b", 2}});
    VDTAddFormat(&format, 0);
    log.clear();
    EXPECT_TRUE(VDTCheckFormat("H", &value)) << c.label;
    EXPECT_EQ(log, expected) << c.label;
  }
  EmptyRegistry();  // while the log the registered client's guts write to still exists
}

// Own tables are read record by record, all members at once; a client's guts met late in such a
// reading, or a kind that differs early in it, leave the answer and the calls to the member-by-
// member reading. Here member a's second record is a client's guts and member b's first record may
// differ: either way the client's guts see exactly the copy that reading member a makes.
TEST_F(RegistryTest, AClientsGutsLateInAnOwnTableSeeTheMemberByMemberReadingsCalls) {
  CallLog log;
  const VarData clientsRaw = VarData::Adopt(kClientKind, NewRawGuts("p", 1));
  const NamedValue format =
      Table("D", {"a", "b"}, {{Double(0), Double(0)}, {clientsRaw, Double(0)}});
  VDTAddFormat(&format, 0);
  struct Case {
    const char* label;
    NamedValue value;
    bool conforms;
  };
  const Case cases[] = {
      {"conforming",
       Table("D", {"a", "b"},
             {{Double(1), Double(1)}, {Logged(Record({}), &log, kClientKind), Double(1)}}),
       true},
      {"b differs in the first record",
       Table("D", {"a", "b"},
             {{Double(1), Ansi("x")}, {Logged(Record({}), &log, kClientKind), Double(1)}}),
       false},
  };
  for (const Case& c : cases) {
    const CallLog expected = PublicReadingCalls(c.value, 2, &log);
    ASSERT_EQ(expected, (CallLog{"AddRef", "Release"})) << c.label;
    log.clear();
    EXPECT_EQ(VDTCheckFormat("D", &c.value), c.conforms) << c.label;
    EXPECT_EQ(log, expected) << c.label;
  }
}

// A prototype whose guts are a client's is held by a reference of the check's own from before its
// first reading to after its last, whether the value conforms or not; every reference the check
// takes on it, through AddRef or a granted QueryInterface, is given back.
TEST_F(RegistryTest, AClientsPrototypeIsHeldThroughoutTheCheck) {
  CallLog log;
  const NamedValue format = Named(
      Logged(Sequence({Sequence({Ansi("P"), Ansi("m")}), Record({Double(0)})}), &log), {{"m", 0}});
  VDTAddFormat(&format, 0);
  const NamedValue values[] = {Table("P", {"m"}, {{Double(1)}}), Table("P", {"m"}, {{Ansi("x")}})};
  for (const NamedValue& value : values) {
    log.clear();
    const bool conforms = VDTCheckFormat("P", &value);
    EXPECT_EQ(conforms, &value == &values[0]);
    ASSERT_GE(log.size(), 3u) << conforms;
    EXPECT_EQ(log.front(), "AddRef") << conforms;
    EXPECT_EQ(log.back(), "Release") << conforms;
    const auto calls = [&log](const char* name) {
      return std::count(log.begin(), log.end(), name);
    };
    EXPECT_EQ(calls("AddRef") + calls("QueryInterface"), calls("Release")) << conforms;
  }
  EmptyRegistry();  // while the log the registered client's guts write to still exists
}

// Tables of the library's own sequences, texts and plain values, read in place: kinds that agree,
// a missing prototype member, and a kind that differs, checked again and again alike.
TEST_F(RegistryTest, OwnTablesCheckAlike) {
  const NamedValue format =
      Table("O", {"a", "b"}, {{Double(0), Ansi("t")}, {Missing(), Ansi("u")}});
  VDTAddFormat(&format, 0);
  const NamedValue value =
      Table("O", {"a", "b"}, {{Double(1), Ansi("x")}, {Bool(true), Ansi("y")}});
  const NamedValue wrong =
      Table("O", {"a", "b"}, {{Double(1), Ansi("x")}, {Bool(true), Double(3)}});
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(VDTCheckFormat("O", &value)) << round;
    EXPECT_FALSE(VDTCheckFormat("O", &wrong)) << round;
  }
}

}  // namespace
}  // namespace varok
