// Guts implemented in C (cface/c_guts.c, compiled by this target's C compiler) read and written by
// C++ code through the C++ headers: the C sequence's GetAt and SetAt called by C++ in this
// compiler's form, a table of C sequences registered and checked by the library, members read by
// name, and every count exact.
#include <gtest/gtest.h>

#include "support/ref_count_probe.h"
#include "varok/formats.h"
#include "varok/table.h"
#include "varok/value_factories.h"

// cface/c_guts.h, in the C++ types of the same objects (a translation unit includes either the C
// face or the C++ headers).
extern "C" {
varok::IVarDataSequence* c_sequence_new();
varok::IVarDataGuts* c_guts_new(int32_t key, bool asBool, double asDouble, bool* destroyed);
uint32_t c_guts_count(const varok::IVarDataGuts* guts);
}

namespace {

using varok::IVarDataGuts;
using varok::IVarDataSequence;
using varok::VarData;
using varok_test::RefCount;

constexpr uint16_t kFakeKind = varok::GutsFlag | 0x20;

IVarDataSequence* NewCSequence() { return c_sequence_new(); }
IVarDataGuts* NewCGuts(int32_t key, bool* destroyed) {
  return c_guts_new(key, true, 1.5, destroyed);
}
uint32_t CCount(IVarDataGuts* guts) { return c_guts_count(guts); }

TEST(CGutsFromCxx, SequenceSlotsCalledByCxx) {
  bool destroyed = false;
  IVarDataGuts* fake = NewCGuts(1, &destroyed);
  VarData held = VarData::Adopt(kFakeKind, fake);
  IVarDataSequence* sequence = NewCSequence();
  sequence->SetAt(2, held);
  EXPECT_EQ(CCount(fake), 2u);  // held and element 2: the call's copy is gone
  EXPECT_EQ(sequence->Count(), 3u);
  EXPECT_EQ(sequence->GetAt(0).Kind(), varok::KindMissing);
  EXPECT_EQ(sequence->GetAt(99).Kind(), varok::KindMissing);
  {
    const VarData element = sequence->GetAt(2);
    EXPECT_EQ(element.Guts(), fake);
    EXPECT_EQ(element.ToDouble(), 1.5);  // a double answered by the C guts' slot
    EXPECT_EQ(CCount(fake), 3u);
  }
  EXPECT_EQ(CCount(fake), 2u);
  sequence->SetAt(2, VarData::Double(4.0));  // replacing releases the old element once
  EXPECT_EQ(CCount(fake), 1u);
  sequence->SetAt(0, held);
  IVarDataSequence* clone = sequence->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(CCount(fake), 3u);
  EXPECT_EQ(clone->Compare(sequence), 0);
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(sequence->Release(), 0u);
  EXPECT_EQ(CCount(fake), 1u);
  held = VarData();
  EXPECT_TRUE(destroyed);
}

// Rows of C sequences in a table of the library's: the check reads them through their slots.
TEST(CGutsFromCxx, TableOfCSequencesChecked) {
  const varok::NamedValue format = varok::BuildTable(
      "Point", {"x", "y", "label"}, {{1.5, 2, "origin"}, {3, varok::missing, "far"}});
  varok::TableBuilder builder("POINT", {"x", "y", "label"});
  varok::NamedValue table(builder.Table());
  const VarData records[] = {VarData::Adopt(varok::KindSequence, NewCSequence()),
                             VarData::Adopt(varok::KindSequence, NewCSequence())};
  bool destroyed = false;
  const VarData fake = VarData::Adopt(kFakeKind, NewCGuts(7, &destroyed));
  for (uint32_t r = 0; r < 2; ++r) {
    varok::GutsPtr<IVarDataSequence> record = varok::AsSequence(records[r]);
    record->SetAt(1, VarData::Double(r));
    record->SetAt(2, r == 0 ? VarData::Double(9) : fake);
    record->SetAt(3, varok::AnsiValue("c"));
    varok::AsSequence(table.value)->SetAt(r + 1, records[r]);
  }
  EXPECT_EQ(RefCount(records[0].Guts()), 2u);
  EXPECT_EQ(varok::RecordCount(table.value), 2u);
  EXPECT_EQ(varok::Member(table, 1, "X").ToDouble(), 1.0);
  EXPECT_EQ(varok::Member(table, 1, "y").Guts(), fake.Guts());
  {
    varok::FormatsInUse formats;
    varok::RegisterFormat(format, false);
    EXPECT_TRUE(varok::Conforms("point", table));  // record 1's y may be anything
    varok::AsSequence(records[0])->SetAt(2, varok::AnsiValue("not a number"));
    EXPECT_FALSE(varok::Conforms("point", table));
  }
  EXPECT_EQ(RefCount(records[0].Guts()), 2u);  // the check left every count as it was
  EXPECT_EQ(RefCount(records[1].Guts()), 2u);
  EXPECT_EQ(CCount(fake.Guts()), 2u);
  table.value = VarData();
  builder = varok::TableBuilder("none");
  EXPECT_EQ(RefCount(records[0].Guts()), 1u);
  EXPECT_EQ(CCount(fake.Guts()), 2u);  // `fake` and record 1's element
}

}  // namespace
