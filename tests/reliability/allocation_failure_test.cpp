// Every creating path run with its 1st, 2nd, ... allocation failing (and with memory exhausted
// from that allocation on), until it gets through. A failed creation answers null and changes
// no count; a failed growth leaves the sequence as it was and drops the value; a creation that
// answers an object answers a complete one. Nothing leaks on any path.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "support/allocation_sweep.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "varok/astring.h"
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

// Casts without a check, so the value must hold sequence guts. The pointer is borrowed: Guts()
// adds no reference, as the exact counts expected below show, so it is good only while some value
// holds the sequence.
IVarDataSequence* SequenceOf(const VarData& value) {
  return static_cast<IVarDataSequence*>(value.Guts());
}

// Adopt takes over the one reference that NewRawGuts hands out, so the returned value is the sole
// holder and RefCount reads 1. The length comes from strlen, without the terminator: "held" gives
// 4 bytes.
VarData Raw(const char* bytes) {
  return VarData::Adopt(KindRaw, NewRawGuts(bytes, static_cast<uint32_t>(std::strlen(bytes))));
}

// A sequence of `count` raw elements, grown one by one (so its capacity is the next power of 2).
VarData RawSequence(uint32_t count, const VarData& element) {
  VarData sequence = VarData::Adopt(KindSequence, NewVectorGuts());
  // Each index equals the current count, so each call appends and takes one reference on the
  // element: with count = 4, an element that had 1 reference ends with 5.
  for (uint32_t i = 0; i < count; ++i) SequenceOf(sequence)->SetAt(i, element);
  return sequence;
}

TEST_F(AllocationFailure, RawGutsAreNullOrACompleteCopy) {
  for (const char* bytes : {"", "\x01\x02\x03"}) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(bytes));
    SweepAllocationFailures("NewRawGuts", [&](FailingAllocations& failing) {
      IVarDataRaw* raw = NewRawGuts(bytes, length);
      // The failure window closes right after the call under test, since the checks and their
      // messages may allocate too. Failed() and Point() can still be read afterwards.
      failing.End();
      // The check goes one way: null needs a failed allocation, but an object created in spite of
      // one is accepted and must then pass the checks for completeness.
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
      EXPECT_EQ(RefCount(held.Guts()), 1u)
          << "a failed cell holds no reference, point " << failing.Point();
      return;
    }
    uint16_t a = 0, b = 0;
    VarData got;
    cell->GetCell(&a, &b, &got);
    EXPECT_EQ(got.Guts(), held.Guts());
    EXPECT_EQ(a + b, 15);
    // `got` still holds the raw guts here, but not the cell, so this Release is the cell's last.
    // `got` gives its own reference back when the lambda ends.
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
      // SetAt's outcome is judged from the count: 4 after a failed allocation means the write was
      // dropped. Anything else, an unchanged count without a failure included, must satisfy the
      // checks for a completed growth.
      const uint32_t count = SequenceOf(sequence)->Count();
      if (failing.Failed() && count == 4) {
        EXPECT_EQ(RefCount(stored.Guts()), 1u)
            << "index " << index << ": the dropped value is released";
      } else {
        EXPECT_EQ(count, index + 1) << "index " << index << ", point " << failing.Point();
        EXPECT_EQ(SequenceOf(sequence)->GetAt(index).Guts(), stored.Guts());
        // The element before the new one differs by case: for index 4 it is the old element 3, for
        // index 100 it is element 99, the end of the gap that starts at 4 and must read as
        // missing.
        EXPECT_EQ(SequenceOf(sequence)->GetAt(index - 1).Kind(),
                  index == 4 ? KindRaw : KindMissing);
        // Back to four elements for the next point: a fresh sequence of the same shape.
        sequence = RawSequence(4, element);
      }
      // One reference from `element` and four from the sequence. The replacement above raises it
      // to 9 while both sequences live, then the assignment releases the old one and brings it
      // back to 5.
      EXPECT_EQ(RefCount(element.Guts()), 5u) << "index " << index << ", point " << failing.Point();
      for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(SequenceOf(sequence)->GetAt(i).Guts(), element.Guts());
    });
  }
}

TEST_F(AllocationFailure, FailedClonesAreNullAndCountNothing) {
  VarData element = Raw("e");
  VarData source = RawSequence(3, element);
  // Index 5 leaves a gap at 3 and 4, so the clone has to carry counted guts, missing values and a
  // plain double, six elements in all.
  SequenceOf(source)->SetAt(5, VarData::Double(2.5));
  SweepAllocationFailures("Clone", [&](FailingAllocations& failing) {
    IVarDataSequence* clone = SequenceOf(source)->Clone();
    failing.End();
    if (!clone) {
      EXPECT_TRUE(failing.Failed());
      // 1 held here plus 3 in the source: a clone that failed part way must have given back what
      // it had taken.
      EXPECT_EQ(RefCount(element.Guts()), 4u) << "point " << failing.Point();
      return;
    }
    // The clone's single reference passes to `copy`, which frees it at the end of the lambda, so
    // the next point starts again from 4 references.
    VarData copy = VarData::Adopt(KindSequence, clone);
    EXPECT_EQ(copy.Compare(source), 0);
    EXPECT_EQ(SequenceOf(copy)->Count(), 6u);
    EXPECT_EQ(RefCount(element.Guts()), 7u);
  });
  EXPECT_EQ(RefCount(element.Guts()), 4u);
}

TEST_F(AllocationFailure, StringGutsAreNullOrACompleteCopy) {
  SweepAllocationFailures("NewAnsiGuts", [&](FailingAllocations& failing) {
    IVarDataAnsi* text = NewAnsiGuts("hello");
    failing.End();
    if (!text) {
      EXPECT_TRUE(failing.Failed());
      return;
    }
    EXPECT_STREQ(text->Text(), "hello");
    EXPECT_EQ(text->Length(), 5u);
    EXPECT_EQ(text->Release(), 0u);
  });
  const WideChar wide[] = {'y', 'e', 's', 0};
  SweepAllocationFailures("NewUnicodeGuts", [&](FailingAllocations& failing) {
    IVarDataUnicode* text = NewUnicodeGuts(wide);
    failing.End();
    if (!text) {
      EXPECT_TRUE(failing.Failed());
      return;
    }
    EXPECT_EQ(text->Length(), 3u);
    EXPECT_EQ(std::memcmp(text->Text(), wide, sizeof wide), 0);
    EXPECT_TRUE(text->ToBool());
    EXPECT_EQ(text->Release(), 0u);
  });
}

TEST_F(AllocationFailure, StringOperationsAreNullOrCompleteAndLeaveTheirSourceAlone) {
  IVarDataAnsi* value = NewAnsiGuts("hELLO wORLD");
  void* second = nullptr;
  // The second interface pointer carries a reference of its own to the same object, so the count
  // is 2 from here until the releases at the end.
  ASSERT_EQ(value->QueryInterface(IID_IAnsiGuts, &second), kS_OK);
  IAnsiGuts* source = static_cast<IAnsiGuts*>(second);
  struct Operation {
    const char* name;
    // The callables are built before any sweep begins, so what std::function may allocate to hold
    // them falls outside the failing window.
    std::function<IAnsiGuts*()> run;
    const char* expected;
  } operations[] = {
      {"ToLower", [&] { return source->ToLower(); }, "hello world"},
      {"ToUpper", [&] { return source->ToUpper(); }, "HELLO WORLD"},
      {"Concat text", [&] { return source->Concat("!"); }, "hELLO wORLD!"},
      {"Concat guts", [&] { return source->Concat(source); }, "hELLO wORLDhELLO wORLD"},
      {"Left", [&] { return source->Left(5); }, "hELLO"},
      {"Right", [&] { return source->Right(5); }, "wORLD"},
      {"Mid", [&] { return source->Mid(1, 3); }, "ELL"},
      {"Capitalize", [&] { return source->Capitalize(); }, "Hello World"},
  };
  for (const Operation& operation : operations) {
    SweepAllocationFailures(operation.name, [&](FailingAllocations& failing) {
      IAnsiGuts* result = operation.run();
      failing.End();
      // Checked before the null test, so it covers both outcomes. An operation that answered the
      // source itself with one more reference would show here as 3.
      EXPECT_EQ(RefCount(source), 2u) << operation.name << ": the source keeps its two references";
      if (!result) {
        EXPECT_TRUE(failing.Failed()) << operation.name;
        return;
      }
      EXPECT_STREQ(result->Text(), operation.expected) << operation.name;
      EXPECT_EQ(result->Release(), 0u) << operation.name;
    });
  }
  EXPECT_STREQ(source->Text(), "hELLO wORLD");
  source->Release();
  value->Release();
}

TEST_F(AllocationFailure, NameMapHandlesAreNullOrUsable) {
  SIMap source = SIMapCreate();
  AString width("Width");
  SIMapInsert(source, &width, 3);
  SweepAllocationFailures("SIMapCreate", [&](FailingAllocations& failing) {
    SIMap map = SIMapCreate();
    failing.End();
    if (!map) {
      EXPECT_TRUE(failing.Failed());
      return;
    }
    EXPECT_EQ(SIMapSize(map), 0u);
    SIMapDestroy(map);
  });
  SweepAllocationFailures("SIMapCopy", [&](FailingAllocations& failing) {
    SIMap copy = SIMapCopy(source);
    failing.End();
    if (!copy) {
      EXPECT_TRUE(failing.Failed());
      return;
    }
    EXPECT_EQ(SIMapFind(copy, &width), 3);
    SIMapDestroy(copy);
  });
  // A failed copy left the body's share count alone: an insertion through the source finds the
  // body its own and changes it in place, seen by no other handle.
  AString height("height");
  SIMapInsert(source, &height, 4);
  EXPECT_EQ(SIMapSize(source), 2u);
  SIMapDestroy(source);
}

TEST_F(AllocationFailure, FailedInsertionsRaiseAndLeaveTheMapAsItWas) {
  if (VRK_PLATFORM_WINDOWS) GTEST_SKIP() << "on Windows an exception does not leave varok.dll";
  SIMap map = SIMapCreate();
  AString width("Width"), height("Height");
  SIMapInsert(map, &width, 1);
  SIMap shared = SIMapCopy(map);  // the next insertion through `map` must detach a private body
  SweepAllocationFailures("SIMapInsert", [&](FailingAllocations& failing) {
    bool raised = false;
    try {
      SIMapInsert(map, &height, 2);
    } catch (const std::bad_alloc&) {
      raised = true;
    }
    failing.End();
    // Stricter than the creation tests: a failed allocation must surface as std::bad_alloc, and an
    // insertion that got through in spite of one would not pass.
    EXPECT_EQ(raised, failing.Failed()) << "point " << failing.Point();
    EXPECT_EQ(SIMapFind(map, &width), 1);
    EXPECT_EQ(SIMapFind(map, &height), raised ? -1 : 2) << "point " << failing.Point();
    EXPECT_EQ(SIMapSize(shared), 1u) << "the other handle never sees the insertion";
    if (!raised) {  // back to one key shared by both handles, for the next point
      // After a success `map` has a private body. Copying `shared` again restores the sharing that
      // forces a detach. After a failure nothing is rebuilt, so the next point runs on the state
      // the failed insertion left.
      SIMapDestroy(map);
      map = SIMapCopy(shared);
    }
  });
  SIMapDestroy(shared);
  SIMapDestroy(map);
}

TEST_F(AllocationFailure, AStringGrowthRaisesAndLeavesTheTextAsItWas) {
  // 100 characters do not fit the buffer of "short", and that buffer is shared as well, so Assign
  // must allocate. This string is built before the sweep, outside the failing window.
  const std::string longer(100, 'x');
  AString text("short");
  AString sharer(text);
  SweepAllocationFailures("AString growth", [&](FailingAllocations& failing) {
    bool raised = false;
    try {
      text.Assign(longer.c_str(), static_cast<uint32_t>(longer.size()));
    } catch (const std::bad_alloc&) {
      raised = true;
    }
    failing.End();
    EXPECT_STREQ(sharer.CStr(), "short") << "a holder of the old buffer keeps its text";
    // `raised` is not compared with Failed(), since a growth whose rounded request fails may still
    // succeed with a request of the exact size.
    if (raised) {
      EXPECT_STREQ(text.CStr(), "short") << "point " << failing.Point();
      EXPECT_EQ(text.CStr(), sharer.CStr()) << "still sharing";
    } else {
      EXPECT_EQ(text.CStr(), longer);
      text = sharer;  // shares again, for the next point
    }
  });
}

}  // namespace
}  // namespace varok
