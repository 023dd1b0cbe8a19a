// Allocation-failure sweeps: run an operation again and again, failing its 1st, then its 2nd,
// ... allocation, until a run goes through without any failure. After every run the blocks that
// the library holds must be back where they were: a failure path that leaks, or that frees what
// it does not own, shows here (and under the sanitizer builds as a report).
#ifndef VAROK_TESTS_SUPPORT_ALLOCATION_SWEEP_H
#define VAROK_TESTS_SUPPORT_ALLOCATION_SWEEP_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "frame/testing_hooks.h"

namespace varok_test {

// How many allocations fail once the chosen one is reached.
enum class FailureMode {
  kOnlyThatOne,      // the chosen allocation fails, later ones succeed
  kThatAndAllLater,  // memory stays exhausted from the chosen allocation on
};

// While alive, the allocation numbered `point` (0 = the first) fails, and with kThatAndAllLater
// every one after it too. End() stops failing and answers whether any allocation was failed;
// call it right after the operation under test, before checking its result.
class FailingAllocations {
 public:
  FailingAllocations(uint32_t point, FailureMode mode) : point_(point) {
    vrk_testing_FailAllocations(point, mode == FailureMode::kOnlyThatOne ? 1u : UINT32_MAX);
  }
  ~FailingAllocations() { End(); }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  bool End() {
    if (!ended_) {
      failed_ = vrk_testing_FailedAllocations() != 0;
      vrk_testing_FailAllocations(0, 0);
      ended_ = true;
    }
    return failed_;
  }
  // Whether an allocation was failed (valid after End).
  bool Failed() const { return failed_; }
  uint32_t Point() const { return point_; }

 private:
  uint32_t point_;
  bool ended_ = false;
  bool failed_ = false;
};

// Runs attempt(failing) for point 0, 1, 2, ... in both failure modes, until a run in which no
// allocation failed. The attempt runs the operation, calls failing.End(), checks the answer
// against the contract for a failed or a successful run, and releases what it got. Answers the
// number of failure points tried (both modes together) and prints it under `path`.
template <class Attempt>
uint32_t SweepAllocationFailures(const char* path, Attempt attempt) {
  constexpr uint32_t kMostPoints = 100000;  // an operation that never gets through is a fault too
  uint32_t tried = 0;
  for (FailureMode mode : {FailureMode::kOnlyThatOne, FailureMode::kThatAndAllLater}) {
    for (uint32_t point = 0;; ++point) {
      const int64_t live = vrk_testing_LiveBlocks();
      bool failed;
      {
        FailingAllocations failing(point, mode);
        attempt(failing);
        failed = failing.End();
      }
      EXPECT_EQ(vrk_testing_LiveBlocks(), live)
          << path << ": blocks leaked or lost with allocation " << point << " failing"
          << (mode == FailureMode::kOnlyThatOne ? "" : " and all after it");
      if (!failed) break;
      ++tried;
      if (point == kMostPoints) {
        ADD_FAILURE() << path << ": still failing after " << kMostPoints << " allocations";
        break;
      }
    }
  }
  std::printf("[ sweep    ] %s: %u allocation-failure points\n", path,
              static_cast<unsigned>(tried));
  return tried;
}

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_ALLOCATION_SWEEP_H
