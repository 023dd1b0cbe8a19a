// VDTCheckFormat against formats registered one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using namespace varok_test;
using FormatCheckTest = RegistryTest;

struct Case {
  const char* label;
  NamedValue format;
  int32_t acceptEmpty;  // as passed to VDTAddFormat
  const char* name;     // as passed to VDTCheckFormat
  NamedValue value;
  bool conforms;
};

void ExpectChecks(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EmptyRegistry();
    VDTAddFormat(&c.format, c.acceptEmpty);
    EXPECT_EQ(VDTCheckFormat(c.name, &c.value), c.conforms) << c.label;
  }
}

TEST_F(FormatCheckTest, TheValueMustCallItselfByTheRegisteredName) {
  const NamedValue point = Table("Point", {"x"});
  // A header whose element 0 is no ANSI text names the empty format.
  const NamedValue unnamed = Named(Sequence({Sequence({Double(1), Ansi("x")})}), {{"x", 0}});
  ExpectChecks({
      {"letter case differs", point, 0, "POINT", Table("point", {"x"}), true},
      {"value's name one letter longer", point, 0, "Point", Table("Points", {"x"}), false},
      {"value's name one letter shorter", point, 0, "Point", Table("Poin", {"x"}), false},
      {"value's name differs from the argument", point, 0, "Other", Table("Point", {"x"}), false},
      {"format not registered", point, 0, "Circle", Table("Circle", {"x"}), false},
      {"empty name, registered", unnamed, 0, "", unnamed, true},
      {"empty name, but the argument names the format", unnamed, 0, "x", unnamed, false},
      {"empty name, only a named format registered", point, 0, "", unnamed, false},
  });
}

TEST_F(FormatCheckTest, AcceptEmptyPassesAValueWithoutRecordsUnexamined) {
  const NamedValue format = Table("E", {"a", "b"}, {{Double(1), Double(2)}});
  const NamedValue headerOnly = Named(Table("E", {}).value, {});
  // clang-format off
  ExpectChecks({
      {"accepted, although its names map is empty", format, 1, "E", headerOnly, true},
      {"not accepted without the flag", format, 0, "E", headerOnly, false},
      {"only the low byte of the flag counts", format, 0x100, "E", headerOnly, false},
      {"any nonzero low byte sets it", format, 0x180, "E", headerOnly, true},
      {"a value with a record is examined", format, 1, "E", Named(Table("E", {}, {{}}).value, {}), false},
  });
  // clang-format on
}

TEST_F(FormatCheckTest, WithoutRecordsOnlyMissingPrototypeValuesPass) {
  const NamedValue value = Table("N", {"a"});
  // clang-format off
  ExpectChecks({
      {"prototype without records", Table("N", {"a"}), 0, "N", value, true},
      {"prototype records leave the member missing", Table("N", {"a"}, {{Missing()}, {Missing()}}), 0, "N", value,
       true},
      {"prototype record holds a double", Table("N", {"a"}, {{Double(1)}}), 0, "N", value, false},
      {"a member the value's map lacks", Table("N", {"a", "b"}), 0, "N", value, false},
  });
  // clang-format on
}

TEST_F(FormatCheckTest, KindsAreComparedOverThePrototypesRecords) {
  const NamedValue format = Table("R", {"any", "num"}, {{Missing(), Double(0)}});
  const NamedValue twoRecords = Table("R2", {"n"}, {{Double(0)}, {Double(0)}});
  // clang-format off
  ExpectChecks({
      {"anything where the prototype is missing", format, 0, "R", Table("R", {"any", "num"}, {{Ansi("s"), Double(5)}}),
       true},
      {"missing where the prototype is missing", format, 0, "R", Table("R", {"any", "num"}, {{Missing(), Double(5)}}),
       true},
      {"a bool where a double is required", format, 0, "R", Table("R", {"any", "num"}, {{Double(1), Bool(true)}}),
       false},
      {"the required member is missing", format, 0, "R", Table("R", {"any", "num"}, {{Double(1)}}), false},
      {"records beyond the prototype's are not examined", format, 0, "R",
       Table("R", {"any", "num"}, {{Double(1), Double(2)}, {Bool(true), Bool(false)}, {Ansi("x")}}), true},
      {"every prototype record must be matched", twoRecords, 0, "R2", Table("R2", {"n"}, {{Double(1)}}), false},
      {"an ANSI member rejects a UTF-16 text", Table("S", {"t"}, {{Ansi("a")}}), 0, "S",
       Table("S", {"t"}, {{Unicode("a")}}), false},
      {"an ANSI member accepts any ANSI text", Table("S", {"t"}, {{Ansi("a")}}), 0, "S",
       Table("S", {"t"}, {{Ansi("other")}}), true},
  });
  // clang-format on
}

// Tables narrower and wider than a check keeps its members' places for without allocating: the
// value lays its members out in the reverse order, and a kind that differs in the last member of
// the last record is found.
TEST_F(FormatCheckTest, TablesOfAnyWidthAreCheckedMemberByMember) {
  constexpr uint32_t kRecords = 3;
  // Member m holds a text when m is odd, else a double; `differing` turns the last record's last
  // member into a bool.
  const auto make = [](uint32_t width, bool reversed, bool differing) {
    NamedValue table;
    table.value = Sequence({});
    VarData header = Sequence({Ansi("W")});
    for (uint32_t m = 0; m < width; ++m) {
      const std::string name = "m" + std::to_string(m);
      const uint32_t place = reversed ? width - 1 - m : m;
      SequenceOf(header)->SetAt(place + 1, Ansi(name.c_str()));
      const AString key(name.c_str());
      SIMapInsert(table.names, &key, static_cast<int32_t>(place));
    }
    SequenceOf(table.value)->SetAt(0, header);
    for (uint32_t r = 0; r < kRecords; ++r) {
      VarData record = Sequence({});
      for (uint32_t m = 0; m < width; ++m) {
        const bool last = r == kRecords - 1 && m == width - 1;
        const VarData member = last && differing ? Bool(true) : m % 2 ? Ansi("t") : Double(m);
        SequenceOf(record)->SetAt((reversed ? width - 1 - m : m) + 1, member);
      }
      SequenceOf(table.value)->SetAt(r + 1, record);
    }
    return table;
  };
  for (const uint32_t width : {1u, 16u, 17u, 40u}) {
    EmptyRegistry();
    const NamedValue format = make(width, false, false);
    VDTAddFormat(&format, 0);
    const struct {
      const char* label;
      NamedValue value;
      bool conforms;
    } cases[] = {
        {"the prototype itself", make(width, false, false), true},
        {"the members in reverse", make(width, true, false), true},
        {"the last kind differs", make(width, false, true), false},
        {"in reverse, the last kind differs", make(width, true, true), false},
    };
    for (const auto& c : cases)
      EXPECT_EQ(VDTCheckFormat("W", &c.value), c.conforms) << width << " members: " << c.label;
  }
}

// Member positions come from each side's names map; only the format's header lists members.
TEST_F(FormatCheckTest, EachSideFindsAMemberThroughItsOwnNamesMap) {
  const NamedValue format = Table("I", {"x", "y"}, {{Double(0), Bool(false)}});
  // The value's header names nothing: its names map alone says where x and y are.
  const VarData swapped = Sequence({Sequence({Ansi("I")}), Record({Bool(true), Double(3)})});
  const NamedValue brokenFormat =
      Named(Table("H", {"a", "b"}, {{Double(1), Double(2)}}).value, {{"a", 0}});
  // clang-format off
  ExpectChecks({
      {"positions differ, kinds agree", format, 0, "I", Named(swapped, {{"x", 1}, {"y", 0}}), true},
      {"positions agree, kinds differ", format, 0, "I", Named(swapped, {{"x", 0}, {"y", 1}}), false},
      {"members the format does not name are ignored", Table("X", {"a"}, {{Double(1)}}), 0, "X",
       Table("X", {"z", "a"}, {{Bool(true), Double(2)}}), true},
      {"the format's own map lacks a member of its header", brokenFormat, 0, "H",
       Table("H", {"a", "b"}, {{Double(1), Double(2)}}), false},
      {"... which only the empty-value rule passes", brokenFormat, 1, "H", Table("H", {"a", "b"}), true},
  });
  // clang-format on
}

// A check writes nothing, also where a names handle has no map body yet (none was inserted into
// it): neither the registered handle nor the value's is given one.
TEST_F(FormatCheckTest, ACheckGivesNoNamesHandleABody) {
  NamedValue bodyless;
  bodyless.value = Table("B", {"a"}).value;
  VDTAddFormat(&bodyless, 0);
  const NamedValue withNames = Table("B", {"a"});
  const int64_t liveBefore = vrk_testing_LiveBlocks();
  EXPECT_FALSE(VDTCheckFormat("B", &withNames));
  EXPECT_EQ(vrk_testing_LiveBlocks(), liveBefore) << "the registered handle got no map body";

  EmptyRegistry();
  const NamedValue emptyMap = Named(Table("B", {"a"}).value, {});
  VDTAddFormat(&emptyMap, 0);
  ASSERT_EQ(*bodyless.names, nullptr);
  EXPECT_FALSE(VDTCheckFormat("B", &bodyless));
  EXPECT_EQ(*bodyless.names, nullptr) << "the check gave the value's handle a body";
}

}  // namespace
}  // namespace varok
