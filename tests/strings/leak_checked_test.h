// A fixture that fails a test which leaves blocks of the allocation seam behind (or frees more
// than it took), and that never lets a chosen allocation failure outlive its test.
#ifndef VAROK_TESTS_STRINGS_LEAK_CHECKED_TEST_H
#define VAROK_TESTS_STRINGS_LEAK_CHECKED_TEST_H

#include <gtest/gtest.h>

#include "frame/testing_hooks.h"

namespace varok_test {

class LeakCheckedTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = vrk_testing_LiveBlocks(); }
  void TearDown() override {
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(vrk_testing_LiveBlocks(), baseline_) << "blocks left behind or freed twice";
  }
  int64_t baseline_ = 0;
};

}  // namespace varok_test

#endif  // VAROK_TESTS_STRINGS_LEAK_CHECKED_TEST_H
