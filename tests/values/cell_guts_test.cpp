/*
 * Checks a cell object that pairs two 16-bit labels with one held value, working through VarData
 * values that own the cell. Most tests build a cell, read it back with GetCell or through the
 * value's own conversions and comparison, and then check results or reference counts. The counts
 * show who owns the held guts at each step: the caller, the cell, or the target GetCell wrote to.
 * The fixture's leak check covers what the counts can't show, such as guts left alive once a test
 * ends.
 */
#include <gtest/gtest.h>

#include "frame/testing_hooks.h"
#include "support/fake_guts.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

constexpr uint16_t KindRaw = GutsFlag | 8;
constexpr uint16_t KindCell = GutsFlag | 9;

using varok_test::RefCount;
using CellGutsTest = varok_test::LeakCheckTest;

// Adopt takes over the reference NewCellGuts returns without adding one, so the returned value's
// destructor releases the cell.
VarData CellValue(int32_t labelA, int32_t labelB, const VarData& held) {
  return VarData::Adopt(KindCell, NewCellGuts(labelA, labelB, &held));
}

// The cast is unchecked and adds no reference: `value` must hold a cell, and the pointer is good
// only while something keeps that cell alive.
IVarDataCell* CellOf(const VarData& value) { return static_cast<IVarDataCell*>(value.Guts()); }

TEST_F(CellGutsTest, KeepsTheLowSixteenBitsOfEachLabel) {
  struct Case {
    int32_t labelA, labelB;
    uint16_t expectedA, expectedB;
  } cases[] = {
      {0, 0, 0, 0},
      {65537, -1, 1, 0xFFFF},
      {0x12345678, -32768, 0x5678, 0x8000},
  };
  for (const Case& c : cases) {
    VarData cell = CellValue(c.labelA, c.labelB, VarData::Double(1.0));
    ASSERT_NE(cell.Guts(), nullptr);
    uint16_t a = 0xAAAA, b = 0xBBBB;
    VarData held;
    CellOf(cell)->GetCell(&a, &b, &held);
    EXPECT_EQ(a, c.expectedA) << "labels " << c.labelA << ", " << c.labelB;
    EXPECT_EQ(b, c.expectedB) << "labels " << c.labelA << ", " << c.labelB;
    EXPECT_EQ(held.Compare(VarData::Double(1.0)), 0);
  }
}

TEST_F(CellGutsTest, ReadsAndComparesAsItsValueIgnoringLabels) {
  struct Case {
    const char* name;
    VarData held;
    bool asBool;
    double asDouble;
  } cases[] = {
      {"double 2.5", VarData::Double(2.5), true, 2.5},
      {"missing", VarData::Missing(), false, 0.0},
      {"double -0.0", VarData::Double(-0.0), false, 0.0},
      {"guts", VarData::Adopt(GutsFlag | 0x100, new varok_test::FakeGuts(0, true, 7.5)), true, 7.5},
  };
  for (const Case& c : cases) {
    VarData cell = CellValue(1, 2, c.held);
    EXPECT_EQ(cell.ToBool(), c.asBool) << c.name;
    EXPECT_EQ(cell.ToDouble(), c.asDouble) << c.name;
  }

  VarData one = CellValue(1, 2, VarData::Double(1.0));
  VarData oneRelabelled = CellValue(3, 4, VarData::Double(1.0));
  VarData two = CellValue(1, 2, VarData::Double(2.0));
  VarData time = CellValue(1, 2, VarData::Time(5));
  EXPECT_EQ(one.Compare(oneRelabelled), 0) << "labels are not compared";
  EXPECT_EQ(one.Compare(two), -1);
  EXPECT_EQ(two.Compare(one), 1);
  // Unlike the -1 and 1 above, this result is the difference between the two kind numbers.
  EXPECT_EQ(one.Compare(time), KindDouble - KindTime) << "held values of other kinds order by kind";
}

TEST_F(CellGutsTest, HoldsOneReferenceToTheGutsOfItsValue) {
  const uint8_t bytes[] = {7};
  IVarDataRaw* raw = NewRawGuts(bytes, 1);
  IVarDataCell* cell;
  {
    VarData value = VarData::Adopt(KindRaw, raw);
    cell = NewCellGuts(0, 0, &value);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(RefCount(raw), 2u) << "the caller's value and the cell";
  }
  EXPECT_EQ(RefCount(raw), 1u) << "the cell keeps the raw guts alive";
  EXPECT_EQ(cell->Release(), 0u) << "its last Release frees the raw guts too (leak check)";
}

TEST_F(CellGutsTest, GetCellReleasesWhatTheTargetHeld) {
  const uint8_t bytes[] = {7};
  VarData raw = VarData::Adopt(KindRaw, NewRawGuts(bytes, 1));
  VarData cell = CellValue(0, 0, raw);
  IVarDataSequence* sequence = NewVectorGuts();
  // Without it, GetCell's overwrite of `target` would free the sequence and the count below would
  // read freed memory.
  sequence->AddRef();  // a reference of our own, to watch the target's go
  VarData target = VarData::Adopt(KindSequence, sequence);
  ASSERT_EQ(RefCount(sequence), 2u);

  uint16_t a, b;
  CellOf(cell)->GetCell(&a, &b, &target);
  EXPECT_EQ(RefCount(sequence), 1u);
  EXPECT_EQ(target.Kind(), KindRaw);
  EXPECT_EQ(target.Guts(), raw.Guts());
  EXPECT_EQ(RefCount(raw.Guts()), 3u) << "ours, the cell's and the target's";
  sequence->Release();
}

TEST_F(CellGutsTest, GetCellIntoTheValueHoldingItsLastReference) {
  const uint8_t bytes[] = {7};
  VarData raw = VarData::Adopt(KindRaw, NewRawGuts(bytes, 1));
  VarData target = CellValue(5, 6, raw);
  ASSERT_EQ(RefCount(raw.Guts()), 2u);

  uint16_t a, b;
  // Raw starts with two references, ours and the cell's; the target gains one and the dying cell
  // drops one, so two remain.
  CellOf(target)->GetCell(&a, &b, &target);  // the cell goes with the assignment
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(target.Guts(), raw.Guts());
  EXPECT_EQ(RefCount(raw.Guts()), 2u) << "the cell's reference moved to the target";
}

TEST_F(CellGutsTest, AnswersNullWithNoCountChangedWhenMemoryRunsOut) {
  const uint8_t bytes[] = {7};
  VarData raw = VarData::Adopt(KindRaw, NewRawGuts(bytes, 1));
  // Armed after raw is built, so that only the cell's allocation fails, and disarmed before the
  // checks run.
  vrk_testing_FailAllocations(0, 1);
  IVarDataCell* cell = NewCellGuts(0, 0, &raw);
  vrk_testing_FailAllocations(0, 0);
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(RefCount(raw.Guts()), 1u);
}

}  // namespace
}  // namespace varok
