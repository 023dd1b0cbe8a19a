// A std::bad_alloc raised inside the shared library (SIMapInsert with the allocation seam
// failing) leaves the library and is handled by this client module: its catch blocks match the
// library's exception by exact type and by base class, and the destructors of the client frames
// in between run.
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <string>

#include "frame/testing_hooks.h"
#include "varok/astring.h"
#include "varok/exports.h"

namespace varok {
namespace {

// Fails every allocation of the library while it lives.
class FailingAllocations {
 public:
  FailingAllocations() { vrk_testing_FailAllocations(0, 0xFFFFFFFFu); }
  ~FailingAllocations() { vrk_testing_FailAllocations(0, 0); }
};

// Sets *flag when destroyed: stands in a client frame that the exception unwinds.
class Witness {
 public:
  explicit Witness(bool* flag) : flag_(flag) {}
  ~Witness() { *flag_ = true; }

 private:
  bool* flag_;
};

void InsertThroughAClientFrame(SIMap map, const AString& key, bool* frameUnwound) {
  Witness witness(frameUnwound);
  FailingAllocations failing;
  SIMapInsert(map, &key, 7);
  ADD_FAILURE() << "SIMapInsert returned although no allocation could succeed";
}

class ExceptionBoundary : public testing::Test {
 protected:
  void SetUp() override {
    live_ = vrk_testing_LiveBlocks();
    map_ = SIMapCreate();
    ASSERT_NE(map_, nullptr);
  }
  void TearDown() override {
    SIMapDestroy(map_);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live_) << "the failed insertion leaves nothing allocated";
  }
  SIMap map_ = nullptr;
  int64_t live_ = 0;
};

TEST_F(ExceptionBoundary, BadAllocFromTheLibraryReachesTheClientsCatchBlock) {
  const AString key("width");
  bool unwound = false;
  bool caught = false;
  try {
    InsertThroughAClientFrame(map_, key, &unwound);
  } catch (const std::bad_alloc&) {
    caught = true;
  }
  EXPECT_TRUE(caught);
  EXPECT_TRUE(unwound) << "the client frame between the call and the catch block was unwound";
  EXPECT_EQ(SIMapSize(map_), 0u);
  SIMapInsert(map_, &key, 7);
  EXPECT_EQ(SIMapFind(map_, &key), 7) << "the map works on after the failure";
}

TEST_F(ExceptionBoundary, ClientCatchesTheLibrarysExceptionByItsBaseClass) {
  const AString key("height");
  bool unwound = false;
  std::string what;
  try {
    InsertThroughAClientFrame(map_, key, &unwound);
  } catch (const std::exception& error) {
    what = error.what();
  }
  EXPECT_FALSE(what.empty()) << "caught as std::exception, with its message";
  EXPECT_TRUE(unwound);
}

}  // namespace
}  // namespace varok
