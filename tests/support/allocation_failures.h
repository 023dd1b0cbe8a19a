// Drives a creating call through every allocation it makes, failing one at a time.
#ifndef VAROK_TESTS_SUPPORT_ALLOCATION_FAILURES_H
#define VAROK_TESTS_SUPPORT_ALLOCATION_FAILURES_H

#include <gtest/gtest.h>

#include <string>

#include "frame/testing_hooks.h"

namespace varok_test {

// Calls make() once with each of its first `allocations` allocations failing: each call must
// answer null and leave no block behind. Then once with the allocation after those failing:
// the call must succeed without reaching it, so it makes exactly `allocations` allocations.
template <class Make>
void ExpectNullOnEachFailedAllocation(const std::string& what, uint32_t allocations, Make make) {
  int64_t live = vrk_testing_LiveBlocks();
  for (uint32_t skip = 0; skip <= allocations; ++skip) {
    vrk_testing_FailAllocations(skip, 1);
    auto* made = make();
    uint32_t failed = vrk_testing_FailedAllocations();
    vrk_testing_FailAllocations(0, 0);
    if (skip < allocations) {
      EXPECT_EQ(made, nullptr) << what << " with allocation " << skip << " failing";
      EXPECT_EQ(failed, 1u) << what << " with allocation " << skip << " failing";
      EXPECT_EQ(vrk_testing_LiveBlocks(), live)
          << what << " with allocation " << skip << " failing";
    } else {
      EXPECT_NE(made, nullptr) << what;
      EXPECT_EQ(failed, 0u) << what << " makes more than " << allocations << " allocations";
    }
    if (made) made->Release();
  }
}

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_ALLOCATION_FAILURES_H
