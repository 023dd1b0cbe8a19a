// LeakCheckTest: a fixture that fails a test which leaves more or fewer seam blocks live than it
// found, and that never leaves allocation failures switched on for the next test. Tests that
// use it must release every object they create.
#ifndef VAROK_TESTS_SUPPORT_LEAK_CHECK_H
#define VAROK_TESTS_SUPPORT_LEAK_CHECK_H

#include <gtest/gtest.h>

#include "frame/testing_hooks.h"

namespace varok_test {

class LeakCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = vrk_testing_LiveBlocks(); }
  void TearDown() override {
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(vrk_testing_LiveBlocks(), liveAtStart_) << "seam blocks leaked or freed twice";
  }

 private:
  int64_t liveAtStart_ = 0;
};

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_LEAK_CHECK_H
