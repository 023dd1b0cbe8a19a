// GutsPtr, the owning handle: every operation leaves exactly the reference count it promises, read
// through the object's own AddRef and Release answers.
#include "varok/guts_ptr.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/ref_count_probe.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

using varok_test::RefCount;

// A sequence with one reference of the test's own, which keeps it alive for the count reads
// after every handle has gone.
class GutsPtrCounts : public ::testing::Test {
 protected:
  // A null object ends the test here, before a body that calls through `raw_` can run.
  void SetUp() override { ASSERT_NE(raw_, nullptr); }
  // Runs once the body's local handles are destroyed, so the count must be back to one; a handle
  // that kept its reference would make this Release answer more than 0.
  void TearDown() override {
    EXPECT_EQ(raw_->Release(), 0u) << "the test's own reference was the last";
  }
  // Each test gets a fixture object of its own and so a fresh sequence, whose count starts at one.
  IVarDataSequence* raw_ = NewVectorGuts();
};

TEST_F(GutsPtrCounts, AdoptTakesOverAndShareAddsAReference) {
  // Adopt adds nothing, so it needs a reference to take over: this call makes the count 2, Adopt
  // leaves it at 2 and Share makes it 3. Without it, `adopted` would release the fixture's own
  // reference.
  raw_->AddRef();
  {
    GutsPtr<IVarDataSequence> adopted = GutsPtr<IVarDataSequence>::Adopt(raw_);
    EXPECT_EQ(RefCount(raw_), 2u);
    GutsPtr<IVarDataSequence> shared = GutsPtr<IVarDataSequence>::Share(raw_);
    EXPECT_EQ(RefCount(raw_), 3u);
    EXPECT_EQ(adopted.Get(), raw_);
    EXPECT_TRUE(adopted == shared);
  }
  EXPECT_EQ(RefCount(raw_), 1u) << "each handle released its one reference";
}

TEST_F(GutsPtrCounts, CopyAddsMoveTransfersAssignmentSwapsOne) {
  GutsPtr<IVarDataSequence> first = GutsPtr<IVarDataSequence>::Share(raw_);
  ASSERT_EQ(RefCount(raw_), 2u);
  GutsPtr<IVarDataSequence> copy(first);
  EXPECT_EQ(RefCount(raw_), 3u);
  // The count stays at 3 because the pointer changes hands without an AddRef: `raw_`, `first` and
  // now `moved` in place of `copy`.
  GutsPtr<IVarDataSequence> moved(std::move(copy));
  EXPECT_EQ(RefCount(raw_), 3u);
  EXPECT_FALSE(copy) << "a moved-from handle is empty";

  GutsPtr<IVarDataSequence> assigned;
  assigned = first;
  EXPECT_EQ(RefCount(raw_), 4u);
  // All the handles here point to the same object, so one release and no AddRef show as 4 to 3. A
  // move that copied instead would leave the count at 4.
  assigned = std::move(moved);
  EXPECT_EQ(RefCount(raw_), 3u) << "the old reference of `assigned` went, moved's came over";
  assigned = nullptr;
  EXPECT_EQ(RefCount(raw_), 2u);
}

TEST_F(GutsPtrCounts, SelfAssignmentKeepsTheCount) {
  GutsPtr<IVarDataSequence> handle = GutsPtr<IVarDataSequence>::Share(raw_);
  GutsPtr<IVarDataSequence>& same = handle;
  handle = same;
  EXPECT_EQ(RefCount(raw_), 2u);
  // In a self-move the source is also the target: the handle has to end up still holding its
  // pointer, neither emptied nor released.
  handle = std::move(same);
  EXPECT_EQ(RefCount(raw_), 2u);
  EXPECT_EQ(handle.Get(), raw_);
}

TEST_F(GutsPtrCounts, AssigningReleasesTheOldObjectOnlyAfterTakingTheNewReference) {
  // The outer sequence holds the only reference to the inner one besides `inner`.
  GutsPtr<IVarDataSequence> outer = GutsPtr<IVarDataSequence>::Adopt(NewVectorGuts());
  {
    // `element` lives only in this block. When it goes, its reference goes too, and the outer
    // sequence's own element keeps the inner one alive.
    VarData element = VarData::Adopt(KindSequence, NewVectorGuts());
    outer->SetAt(0, element);
  }
  VarData held = outer->GetAt(0);
  // Share, since `held` still owns the reference behind this pointer and gives it back on the next
  // line. The two left are the outer element's and that of `inner`.
  GutsPtr<IVarDataSequence> inner =
      GutsPtr<IVarDataSequence>::Share(static_cast<IVarDataSequence*>(held.Guts()));
  held = VarData();
  EXPECT_EQ(RefCount(inner.Get()), 2u);
  // The count goes from 2 to 3 when `outer` takes its reference, then back to 2 when the old
  // sequence dies with its element.
  outer = inner;  // releases the outer sequence, and with it one reference to the inner one
  EXPECT_EQ(RefCount(inner.Get()), 2u);
  EXPECT_EQ(outer.Get(), inner.Get());
}

TEST_F(GutsPtrCounts, AsAddsAReferenceOrAnswersEmpty) {
  GutsPtr<IVarDataSequence> handle = GutsPtr<IVarDataSequence>::Share(raw_);
  // A successful As hands back a handle with a reference of its own, so three are held: by the
  // fixture, `handle` and `common`.
  GutsPtr<IVarDataGuts> common = handle.As<IVarDataGuts>();
  EXPECT_EQ(common.Get(), static_cast<IVarDataGuts*>(raw_));
  EXPECT_EQ(RefCount(raw_), 3u);
  GutsPtr<IVarDataRaw> bytes = handle.As<IVarDataRaw>();
  EXPECT_FALSE(bytes);
  EXPECT_EQ(RefCount(raw_), 3u) << "a refused interface counts nothing";
  EXPECT_FALSE(GutsPtr<IVarDataSequence>().As<IUnknown>()) << "an empty handle asks nothing";
}

TEST(GutsPtrAs, TheStringOperationsAreTheSameObjectsSecondInterface) {
  GutsPtr<IVarDataAnsi> text = GutsPtr<IVarDataAnsi>::Adopt(NewAnsiGuts("Beta"));
  GutsPtr<IAnsiGuts> operations = text.As<IAnsiGuts>();
  ASSERT_TRUE(operations);
  // The two interfaces have different addresses in one object, yet share one count: `text` and
  // `operations` make it 2.
  EXPECT_NE(static_cast<void*>(operations.Get()), static_cast<void*>(text.Get()));
  EXPECT_EQ(RefCount(text.Get()), 2u);
  EXPECT_EQ(operations.As<IUnknown>().Get(), static_cast<IUnknown*>(text.Get()))
      << "IUnknown through either interface is the IVarDataAnsi pointer";
}

TEST_F(GutsPtrCounts, DetachHandsTheReferenceOverAndAttachTakesOne) {
  GutsPtr<IVarDataSequence> handle = GutsPtr<IVarDataSequence>::Share(raw_);
  // Detach empties the handle without a Release, so the reference must reach another owner; Attach
  // below takes it back without an AddRef.
  IVarDataSequence* detached = handle.Detach();
  EXPECT_FALSE(handle);
  EXPECT_EQ(RefCount(raw_), 2u) << "the detached reference is the caller's now";
  handle.Attach(detached);
  EXPECT_EQ(RefCount(raw_), 2u);

  IVarDataSequence* other = NewVectorGuts();
  // The second reference keeps `other` readable after the handle lets go: 2 while attached, 1
  // after Reset, 0 after the test's own Release.
  other->AddRef();
  handle.Attach(other);  // gives back the reference to raw_
  EXPECT_EQ(RefCount(raw_), 1u);
  EXPECT_EQ(RefCount(other), 2u);
  handle.Reset();
  EXPECT_EQ(other->Release(), 0u);
}

TEST_F(GutsPtrCounts, PutReleasesTheOldReferenceAndReceivesANewOne) {
  GutsPtr<IUnknown> handle = GutsPtr<IUnknown>::Share(raw_);
  ASSERT_EQ(RefCount(raw_), 2u);
  // PutVoid runs first, as an argument: it drops the count to 1 and empties the handle, then the
  // query writes the pointer and counts it, making 2. The fixture's reference keeps the object
  // alive in between.
  EXPECT_EQ(raw_->QueryInterface(IID_IVarDataSequence, handle.PutVoid()), kS_OK);
  EXPECT_EQ(RefCount(raw_), 2u) << "Put released one reference, QueryInterface added one";
  // A refused query writes null, so the handle stays empty and the reference that PutVoid released
  // is not replaced.
  EXPECT_EQ(raw_->QueryInterface(IID_IVarDataCell, handle.PutVoid()), kE_NOINTERFACE);
  EXPECT_FALSE(handle);
  EXPECT_EQ(RefCount(raw_), 1u);

  // A creation function's result already carries one reference; storing it through Put must not
  // add another, hence a count of 1.
  GutsPtr<IVarDataSequence> made;
  *made.Put() = NewVectorGuts();
  EXPECT_EQ(RefCount(made.Get()), 1u);
}

TEST_F(GutsPtrCounts, AHandleToADerivedInterfaceConvertsToItsBase) {
  GutsPtr<IVarDataSequence> handle = GutsPtr<IVarDataSequence>::Share(raw_);
  GutsPtr<IVarDataGuts> common = handle;
  EXPECT_EQ(RefCount(raw_), 3u);
  // Converting from an rvalue moves the reference across interface types, where the copy above
  // added one: the count stays at 3 and `common` ends empty.
  GutsPtr<IUnknown> unknown = std::move(common);
  EXPECT_EQ(RefCount(raw_), 3u);
  EXPECT_TRUE(unknown == handle);
  EXPECT_TRUE(common == nullptr);
}

}  // namespace
}  // namespace varok
