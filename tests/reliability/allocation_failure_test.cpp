// Every creating path run with its 1st, 2nd, ... allocation failing (and with memory exhausted
// from that allocation on), until it gets through. A failed creation answers null and changes
// no count; a failed growth leaves the sequence as it was and drops the value; a creation that
// answers an object answers a complete one. Nothing leaks on any path.
#include <gtest/gtest.h>

#include <cstring>

#include "support/allocation_sweep.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

using varok_test::FailingAllocations;
using varok_test::RefCount;
using varok_test::SweepAllocationFailures;
using AllocationFailure = varok_test::LeakCheckTest;

constexpr uint16_t KindRaw = GutsFlag | 8;
constexpr uint16_t KindCell = GutsFlag | 9;

IVarDataSequence* SequenceOf(const VarData& value) { return static_cast<IVarDataSequence*>(value.Guts()); }

VarData Raw(const char* bytes) {
  return VarData::Adopt(KindRaw, NewRawGuts(bytes, static_cast<uint32_t>(std::strlen(bytes))));
}

// A sequence of `count` raw elements, grown one by one (so its capacity is the next power of 2).
VarData RawSequence(uint32_t count, const VarData& element) {
  VarData sequence = VarData::Adopt(KindSequence, NewVectorGuts());
  for (uint32_t i = 0; i < count; ++i) SequenceOf(sequence)->SetAt(i, element);
  return sequence;
}

TEST_F(AllocationFailure, RawGutsAreNullOrACompleteCopy) {
  for (const char* bytes : {"", "\x01\x02\x03"}) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(bytes));
    SweepAllocationFailures("NewRawGuts", [&](FailingAllocations& failing) {
      IVarDataRaw* raw = NewRawGuts(bytes, length);
      failing.End();
      if (!raw) {
        EXPECT_TRUE(failing.Failed()) << "null although every allocation succeeded";
        return;
      }
      const uint8_t* got = nullptr;
      uint32_t gotLength = 99;
      EXPECT_TRUE(raw->GetBytes(&got, &gotLength));
      EXPECT_EQ(gotLength, length) << "point " << failing.Point();
      EXPECT_EQ(std::memcmp(got, bytes, length), 0) << "point " << failing.Point();
      EXPECT_EQ(raw->Release(), 0u);
    });
  }
}

TEST_F(AllocationFailure, CellGutsAreNullWithoutTakingAReference) {
  VarData held = Raw("held");
  SweepAllocationFailures("NewCellGuts", [&](FailingAllocations& failing) {
    IVarDataCell* cell = NewCellGuts(7, 8, &held);
    failing.End();
    if (!cell) {
      EXPECT_TRUE(failing.Failed());
      EXPECT_EQ(RefCount(held.Guts()), 1u) << "a failed cell holds no reference, point " << failing.Point();
      return;
    }
    uint16_t a = 0, b = 0;
    VarData got;
    cell->GetCell(&a, &b, &got);
    EXPECT_EQ(got.Guts(), held.Guts());
    EXPECT_EQ(a + b, 15);
    EXPECT_EQ(cell->Release(), 0u);
  });
  EXPECT_EQ(RefCount(held.Guts()), 1u);
}

TEST_F(AllocationFailure, NewSequencesAreNullOrEmpty) {
  SweepAllocationFailures("NewVectorGuts", [&](FailingAllocations& failing) {
    IVarDataSequence* sequence = NewVectorGuts();
    failing.End();
    if (!sequence) {
      EXPECT_TRUE(failing.Failed());
      return;
    }
    EXPECT_EQ(sequence->Count(), 0u);
    EXPECT_EQ(sequence->Release(), 0u);
  });
}

TEST_F(AllocationFailure, FailedGrowthLeavesTheSequenceAsItWasAndDropsTheValue) {
  VarData element = Raw("e"), stored = Raw("stored");
  // Full at capacity 4, so every index from 4 on must grow; 100 grows far past the end.
  for (uint32_t index : {4u, 100u}) {
    VarData sequence = RawSequence(4, element);
    SweepAllocationFailures("SetAt growth", [&](FailingAllocations& failing) {
      SequenceOf(sequence)->SetAt(index, stored);
      failing.End();
      const uint32_t count = SequenceOf(sequence)->Count();
      if (failing.Failed() && count == 4) {
        EXPECT_EQ(RefCount(stored.Guts()), 1u) << "index " << index << ": the dropped value is released";
      } else {
        EXPECT_EQ(count, index + 1) << "index " << index << ", point " << failing.Point();
        EXPECT_EQ(SequenceOf(sequence)->GetAt(index).Guts(), stored.Guts());
        EXPECT_EQ(SequenceOf(sequence)->GetAt(index - 1).Kind(), index == 4 ? KindRaw : KindMissing);
        // Back to four elements for the next point: a fresh sequence of the same shape.
        sequence = RawSequence(4, element);
      }
      EXPECT_EQ(RefCount(element.Guts()), 5u) << "index " << index << ", point " << failing.Point();
      for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(SequenceOf(sequence)->GetAt(i).Guts(), element.Guts());
    });
  }
}

TEST_F(AllocationFailure, FailedClonesAreNullAndCountNothing) {
  VarData element = Raw("e");
  VarData source = RawSequence(3, element);
  SequenceOf(source)->SetAt(5, VarData::Double(2.5));
  SweepAllocationFailures("Clone", [&](FailingAllocations& failing) {
    IVarDataSequence* clone = SequenceOf(source)->Clone();
    failing.End();
    if (!clone) {
      EXPECT_TRUE(failing.Failed());
      EXPECT_EQ(RefCount(element.Guts()), 4u) << "point " << failing.Point();
      return;
    }
    VarData copy = VarData::Adopt(KindSequence, clone);
    EXPECT_EQ(copy.Compare(source), 0);
    EXPECT_EQ(SequenceOf(copy)->Count(), 6u);
    EXPECT_EQ(RefCount(element.Guts()), 7u);
  });
  EXPECT_EQ(RefCount(element.Guts()), 4u);
}

}  // namespace
}  // namespace varok
