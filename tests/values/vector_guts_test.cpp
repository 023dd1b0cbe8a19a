/*
 * Exercises the growable sequence behind KindSequence values: storing and reading elements,
 * growth, comparison, cloning and behaviour when memory runs out. Most tests build a sequence
 * through the interface and then check its contents as text or the reference counts of guts placed
 * in it. Tests of capacity and of client guts reach for the concrete class instead. Allocation
 * failures are switched on just around the call under test and off again before the results are
 * examined. The shared fixture adds a leak check to each test.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frame/testing_hooks.h"
#include "support/fake_guts.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "values/vector_guts.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

constexpr uint16_t KindRaw = GutsFlag | 8;

using varok_test::RefCount;
using VectorGutsTest = varok_test::LeakCheckTest;

// The cast is unchecked, so the value must be a sequence with guts. The pointer is borrowed: no
// reference is added, and it is good only while something else keeps the sequence alive.
IVarDataSequence* SequenceOf(const VarData& value) {
  return static_cast<IVarDataSequence*>(value.Guts());
}

// A sequence value holding `elements` in order; NaN stands for a KindMissing element.
VarData Sequence(std::initializer_list<double> elements) {
  VarData sequence = VarData::Adopt(KindSequence, NewVectorGuts());
  uint32_t index = 0;
  for (double element : elements) {
    // A KindMissing value beyond the end is dropped: store a placeholder first, then replace it.
    SequenceOf(sequence)->SetAt(index, VarData::Double(element));
    // Only NaN differs from itself, so this picks out the elements written as M.
    if (element != element) SequenceOf(sequence)->SetAt(index, VarData::Missing());
    ++index;
  }
  // Missing elements placed by replacement do count, even at the end: {1, 2, M, M} has four
  // elements. Comparison, not storage, ignores them.
  EXPECT_EQ(SequenceOf(sequence)->Count(), elements.size());
  return sequence;
}
const double M = 0.0 / 0.0;  // NaN: a KindMissing element

// Gives tests an element with guts of its own, whose reference count can be probed; a double has
// none.
VarData Raw(uint8_t byte) { return VarData::Adopt(KindRaw, NewRawGuts(&byte, 1)); }

// The elements as text, "missing" or the double, for readable failures.
std::string Describe(IVarDataSequence* sequence) {
  std::string text;
  for (uint32_t i = 0; i < sequence->Count(); ++i) {
    // GetAt returns a value with its own reference, which is given back at the end of each turn,
    // so describing a sequence leaves the counts as they were.
    VarData element = sequence->GetAt(i);
    text += i ? " " : "";
    text += element.Kind() == KindMissing  ? "missing"
            : element.Kind() == KindDouble ? std::to_string(element.payload.number)
                                           : "kind " + std::to_string(element.Kind());
  }
  return "[" + text + "]";
}

TEST_F(VectorGutsTest, AnEmptySequenceHasNoElements) {
  VarData sequence = Sequence({});
  ASSERT_NE(sequence.Guts(), nullptr);
  EXPECT_EQ(SequenceOf(sequence)->Count(), 0u);
  // Reading past the end is allowed and answers a missing value.
  EXPECT_EQ(SequenceOf(sequence)->GetAt(0).Kind(), KindMissing);
  EXPECT_FALSE(sequence.ToBool());
  EXPECT_EQ(sequence.ToDouble(), 0.0);
}

TEST_F(VectorGutsTest, SetAtReplacesGrowsWithMissingFillOrDropsMissingBeyondTheEnd) {
  // A store beyond the end fills the gap with missing elements, so index 3 of an empty sequence
  // gives four elements. In the last row the sequence would need 2^32 elements, one more than a
  // uint32_t can count, so the store must leave it unchanged.
  struct Case {
    const char* name;
    std::initializer_list<double> before;
    uint32_t index;
    double value;  // M: a KindMissing value
    const char* after;
  } cases[] = {
      {"index 3 of empty", {}, 3, 5.0, "[missing missing missing 5.000000]"},
      {"index 0 of empty", {}, 0, 5.0, "[5.000000]"},
      {"at the end", {1, 2}, 2, 5.0, "[1.000000 2.000000 5.000000]"},
      {"replace", {1, 2}, 0, 5.0, "[5.000000 2.000000]"},
      {"missing at 10 of 2", {1, 2}, 10, M, "[1.000000 2.000000]"},
      {"missing at the end", {1, 2}, 2, M, "[1.000000 2.000000]"},
      {"missing at 1 of 2", {1, 2}, 1, M, "[1.000000 missing]"},
      {"index 2^32 - 1", {1}, 0xFFFFFFFFu, 5.0, "[1.000000]"},
  };
  for (const Case& c : cases) {
    VarData sequence = Sequence(c.before);
    SequenceOf(sequence)->SetAt(c.index,
                                c.value == c.value ? VarData::Double(c.value) : VarData::Missing());
    EXPECT_EQ(Describe(SequenceOf(sequence)), c.after) << c.name;
  }
}

TEST_F(VectorGutsTest, CapacityFollowsTheGrowthRule) {
  // Capacity is asked of the concrete class. No VarData owns this pointer, so the test has to call
  // Release itself.
  VectorGuts* sequence = VectorGuts::Create();
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 9; ++i) {
    sequence->SetAt(i, VarData::Double(i));
    capacities.push_back(sequence->Capacity());
  }
  // A full sequence grows to its count plus the larger of that count and the elements to be added:
  // 0 + 1 = 1, 1 + 1 = 2, 2 + 2 = 4, and so on up to 8 + 8 = 16 for the ninth element.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  sequence->SetAt(20, VarData::Double(0));  // 9 elements, 12 more: 9 + max(9, 12)
  EXPECT_EQ(sequence->Capacity(), 21u);
  // Index 21 lies just past 21 elements in a full array, so any other value would have forced
  // growth here.
  sequence->SetAt(21, VarData::Missing());
  EXPECT_EQ(sequence->Capacity(), 21u) << "a dropped value does not grow the sequence";
  sequence->Release();

  VectorGuts* sparse = VectorGuts::Create();
  sparse->SetAt(3, VarData::Double(0));
  EXPECT_EQ(sparse->Capacity(), 4u);
  sparse->Release();
}

TEST_F(VectorGutsTest, ElementsKeepTheirOrderAndReferencesAcrossGrowth) {
  // Holds one reference to each guts, so that the counts can still be read after the sequence is
  // gone.
  std::vector<VarData> raws;
  VarData sequence = Sequence({});
  for (uint8_t i = 0; i < 40; ++i) {  // through six reallocations
    raws.push_back(Raw(i));
    SequenceOf(sequence)->SetAt(i, raws.back());
  }
  for (uint8_t i = 0; i < 40; ++i) {
    EXPECT_EQ(RefCount(raws[i].Guts()), 2u) << "element " << int(i);
    VarData element = SequenceOf(sequence)->GetAt(i);
    EXPECT_EQ(element.Guts(), raws[i].Guts()) << "element " << int(i);
    EXPECT_EQ(RefCount(raws[i].Guts()), 3u) << "GetAt hands out a reference of the caller's";
  }
  // Dropping the only reference to the sequence frees it and must release each element exactly
  // once, leaving the references in `raws`.
  sequence = VarData();
  for (uint8_t i = 0; i < 40; ++i) EXPECT_EQ(RefCount(raws[i].Guts()), 1u) << "element " << int(i);
}

TEST_F(VectorGutsTest, ReadsAsItsFirstElement) {
  VarData yes = VarData::Adopt(GutsFlag | 0x100, new varok_test::FakeGuts(0, true, 4.5));
  VarData withGuts = Sequence({});
  SequenceOf(withGuts)->SetAt(0, yes);
  EXPECT_TRUE(withGuts.ToBool());
  EXPECT_EQ(withGuts.ToDouble(), 4.5);

  // A missing first element is not skipped in favour of the 3.0 behind it: the sequence reads as
  // missing does.
  VarData leadingMissing = Sequence({M, 3.0});
  EXPECT_FALSE(leadingMissing.ToBool());
  EXPECT_EQ(leadingMissing.ToDouble(), 0.0);
  EXPECT_EQ(Sequence({2.5, 0.0}).ToDouble(), 2.5);
}

TEST_F(VectorGutsTest, ComparesElementWiseIgnoringTrailingMissing) {
  // The first unequal pair decides and its result is passed on: [missing] vs [0] gives 1 - 3 = -2,
  // and [1 3] beats the longer [1 2 5]. If the common part is equal, a side that still has an
  // element other than missing is greater by exactly 1, so [1 2 0] vs [1 2] gives 1 rather than a
  // difference of kinds.
  struct Case {
    const char* name;
    std::initializer_list<double> left, right;
    int32_t expected;
  } cases[] = {
      {"[] vs []", {}, {}, 0},
      {"[] vs [missing]", {}, {M}, 0},
      {"[1 2] vs [1 2 missing missing]", {1, 2}, {1, 2, M, M}, 0},
      {"[1 2 0] vs [1 2]", {1, 2, 0}, {1, 2}, 1},
      {"[1 2] vs [1 2 missing 0]", {1, 2}, {1, 2, M, 0}, -1},
      {"[1 3] vs [1 2 5]", {1, 3}, {1, 2, 5}, 1},
      {"[missing] vs [0]", {M}, {0}, KindMissing - KindDouble},
  };
  for (const Case& c : cases) {
    VarData left = Sequence(c.left), right = Sequence(c.right);
    EXPECT_EQ(left.Compare(right), c.expected) << c.name;
    // Swapping the sides must flip the sign and keep the size, which the -2 of the last row also
    // checks.
    EXPECT_EQ(right.Compare(left), -c.expected) << c.name << ", reversed";
  }
}

TEST_F(VectorGutsTest, NestedSequencesHoldOneReferenceEach) {
  VarData inner = Sequence({1.0});
  VarData outer = Sequence({});
  SequenceOf(outer)->SetAt(0, inner);
  SequenceOf(outer)->SetAt(1, inner);
  // One reference belongs to the variable and one to each of the two elements, although both name
  // the same guts.
  EXPECT_EQ(RefCount(inner.Guts()), 3u);
  SequenceOf(outer)->SetAt(1, VarData::Double(0));
  EXPECT_EQ(RefCount(inner.Guts()), 2u) << "a replaced element gives its reference back";
  outer = VarData();
  EXPECT_EQ(RefCount(inner.Guts()), 1u) << "the last Release of the outer releases its elements";
}

TEST_F(VectorGutsTest, StoresAValueThatOnlyTheReplacedElementKeptAlive) {
  VarData raw = Raw(9);
  VarData outer = Sequence({});
  IVarDataSequence* inner;  // borrowed: only the outer's element 0 keeps it alive
  {
    VarData innerValue = Sequence({});
    inner = SequenceOf(innerValue);
    inner->SetAt(0, raw);
    SequenceOf(outer)->SetAt(0, innerValue);
  }
  ASSERT_EQ(RefCount(inner), 1u);
  // GetAt's result carries its own reference to the raw guts, so they outlive the inner sequence.
  // From here on `inner` points to freed memory and must not be used.
  SequenceOf(outer)->SetAt(0, inner->GetAt(0));  // frees the inner while storing its element
  VarData stored = SequenceOf(outer)->GetAt(0);
  EXPECT_EQ(stored.Guts(), raw.Guts());
  EXPECT_EQ(RefCount(raw.Guts()), 3u) << "ours, the outer's element and `stored`";
}

TEST_F(VectorGutsTest, StoresItsOwnElementsIntoItself) {
  VarData a = Raw(1), b = Raw(2);
  VarData sequence = Sequence({});
  SequenceOf(sequence)->SetAt(0, a);
  SequenceOf(sequence)->SetAt(1, b);

  SequenceOf(sequence)->SetAt(0, SequenceOf(sequence)->GetAt(0));
  EXPECT_EQ(RefCount(a.Guts()), 2u) << "an element stored over itself keeps its count";
  // Replaces `b`, whose count falls to 1, and raises the count of `a` to 3.
  SequenceOf(sequence)->SetAt(1, SequenceOf(sequence)->GetAt(0));
  // Two elements plus the larger of 2 and 4 makes a capacity of 6, so the array moves during this
  // store. The value read beforehand has its own reference and does not depend on the old array.
  // Indexes 2 to 4 become missing.
  SequenceOf(sequence)->SetAt(5, SequenceOf(sequence)->GetAt(0));  // grows while storing
  EXPECT_EQ(RefCount(a.Guts()), 4u);
  EXPECT_EQ(RefCount(b.Guts()), 1u);
  EXPECT_EQ(SequenceOf(sequence)->GetAt(5).Guts(), a.Guts());
}

TEST_F(VectorGutsTest, CloneIsOneLevelDeep) {
  VarData raw = Raw(3);
  VarData nested = Sequence({1.0});
  VarData source = Sequence({});
  SequenceOf(source)->SetAt(0, raw);
  SequenceOf(source)->SetAt(1, nested);
  // Leaves index 2 as a missing fill, so the clone has to reproduce a gap as well as the stored
  // elements.
  SequenceOf(source)->SetAt(3, VarData::Double(2.0));

  VarData clone = VarData::Adopt(KindSequence, SequenceOf(source)->Clone());
  ASSERT_NE(clone.Guts(), nullptr);
  EXPECT_NE(clone.Guts(), source.Guts());
  EXPECT_EQ(RefCount(clone.Guts()), 1u);
  EXPECT_EQ(Describe(SequenceOf(clone)), Describe(SequenceOf(source)));
  EXPECT_EQ(SequenceOf(clone)->GetAt(1).Guts(), nested.Guts()) << "a nested sequence is shared";
  // The three references are those of the variable, the source's element and the clone's element.
  EXPECT_EQ(RefCount(raw.Guts()), 3u);
  EXPECT_EQ(RefCount(nested.Guts()), 3u);

  // These two stores replace an element of the clone and make it grow. The source must notice
  // neither, apart from sharing the raw guts with one holder fewer.
  SequenceOf(clone)->SetAt(0, VarData::Double(7.0));
  SequenceOf(clone)->SetAt(9, VarData::Double(8.0));
  EXPECT_EQ(SequenceOf(source)->Count(), 4u);
  EXPECT_EQ(SequenceOf(source)->GetAt(0).Guts(), raw.Guts());
  EXPECT_EQ(RefCount(raw.Guts()), 2u);

  // The source is a temporary that lasts until the clone is made. A clone of nothing is still an
  // object, since null is the answer for a failed allocation.
  VarData emptyClone = VarData::Adopt(KindSequence, SequenceOf(Sequence({}))->Clone());
  ASSERT_NE(emptyClone.Guts(), nullptr);
  EXPECT_EQ(SequenceOf(emptyClone)->Count(), 0u);
}

// Whether any element holds a client's guts, asked after every store, so that each store must
// forget the answer found before it: growing (with and without a missing fill), appending into
// spare room, replacing in either direction, storing an element over itself, and cloning.
TEST_F(VectorGutsTest, KnowsWhetherAnyElementHoldsAClientsGuts) {
  const VarData client = VarData::Adopt(GutsFlag | 9, new varok_test::FakeGuts());
  const VarData own = Raw(1);
  // The result of IfThisClass is used without a null check, so this may be asked only of values
  // whose guts are a VectorGuts.
  auto onlyOwn = [](const VarData& sequence) {
    return VectorGuts::IfThisClass(sequence.Guts())->HoldsOnlyOwnGuts();
  };
  // The steps run in order on one sequence, and their labels depend on it. Index 0 gives a
  // capacity of 1, index 3 makes it 1 + max(1, 3) = 4, and index 4 makes it 8, which is why index
  // 5 finds spare room. Moving a step would change which path the later ones take.
  struct Step {
    const char* label;
    uint32_t index;
    VarData value;
    bool onlyOwnAfter;
  };
  // clang-format off
  const Step steps[] = {
      {"own, growing from nothing",               0, own,                true},
      {"a client's, growing with a missing fill", 3, client,             false},
      {"a double over the client's",              3, VarData::Double(1), true},
      {"own, growing at the end",                 4, own,                true},
      {"a client's appended into spare room",     5, client,             false},
      {"own over the client's",                   5, own,                true},
      {"a client's over a missing fill",          1, client,             false},
      {"the client's over itself",                1, client,             false},
      {"missing over the client's",               1, VarData::Missing(), true},
      {"a client's over own",                     0, client,             false},
  };
  // clang-format on
  VarData source = Sequence({});
  EXPECT_TRUE(onlyOwn(source)) << "an empty sequence";
  for (const Step& step : steps) {
    SequenceOf(source)->SetAt(step.index, step.value);
    EXPECT_EQ(onlyOwn(source), step.onlyOwnAfter) << step.label;
  }
  // After the last step the client's guts remain only at index 0, so replacing that one element is
  // enough to change the clone's answer.
  VarData clone = VarData::Adopt(KindSequence, SequenceOf(source)->Clone());
  EXPECT_FALSE(onlyOwn(clone)) << "a clone holds what its source holds";
  SequenceOf(clone)->SetAt(0, own);
  EXPECT_TRUE(onlyOwn(clone)) << "the clone's client element replaced";
  EXPECT_FALSE(onlyOwn(source)) << "the source keeps its client element";
}

TEST_F(VectorGutsTest, FailedGrowthLeavesTheSequenceAsItWas) {
  VarData raw = Raw(1), element = Raw(2);
  VarData sequence = Sequence({});
  for (uint32_t i = 0; i < 4; ++i) SequenceOf(sequence)->SetAt(i, element);  // capacity 4, full
  std::string before = Describe(SequenceOf(sequence));

  // Index 4 asks for one more element, index 100 for a long missing fill too. Both need a new
  // array, and the failure must come before anything in the old one is changed.
  for (uint32_t index : {4u, 100u}) {
    vrk_testing_FailAllocations(0, 1);
    SequenceOf(sequence)->SetAt(index, raw);
    EXPECT_EQ(vrk_testing_FailedAllocations(), 1u) << "index " << index;
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(Describe(SequenceOf(sequence)), before) << "index " << index;
    EXPECT_EQ(RefCount(raw.Guts()), 1u) << "index " << index << ": the dropped value is released";
    // Five references: the variable and the four stored elements. A half-finished move to a new
    // array would show here as a different count.
    EXPECT_EQ(RefCount(element.Guts()), 5u) << "index " << index;
  }
  SequenceOf(sequence)->SetAt(4, raw);
  EXPECT_EQ(SequenceOf(sequence)->GetAt(4).Guts(), raw.Guts()) << "the sequence still grows later";
}

TEST_F(VectorGutsTest, CreationAnswersNullWithNothingLeakedWhenMemoryRunsOut) {
  vrk_testing_FailAllocations(0, 1);
  IVarDataSequence* sequence = NewVectorGuts();
  vrk_testing_FailAllocations(0, 0);
  EXPECT_EQ(sequence, nullptr);

  VarData raw = Raw(1);
  VarData source = Sequence({});
  // A stored element makes the clone need an array besides the object, which gives the loop two
  // allocations to fail.
  SequenceOf(source)->SetAt(2, raw);
  // The first argument of the hook is the number of allocations let through before the failure.
  // With 1 the clone object exists when its array fails, so Clone has to free it again before
  // answering null.
  for (uint32_t uptoFailing : {0u, 1u}) {  // the object, then its element array
    vrk_testing_FailAllocations(uptoFailing, 1);
    IVarDataSequence* clone = SequenceOf(source)->Clone();
    // Confirms that the failure was really met at this position, so the null answer comes from it.
    EXPECT_EQ(vrk_testing_FailedAllocations(), 1u) << "allocation " << uptoFailing;
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(clone, nullptr) << "allocation " << uptoFailing;
    // The variable and the source hold the two references; a failed clone may not keep one.
    EXPECT_EQ(RefCount(raw.Guts()), 2u) << "allocation " << uptoFailing;
  }
}

}  // namespace
}  // namespace varok
