// Installs an allocation observer when the test library loads. Compiled into varok_testing
// only; the production library has no observer and exports none of this.
#include "frame/testing_hooks.h"

#include <atomic>

#include "frame/allocation.h"

namespace varok {
namespace {

std::atomic<int64_t> liveBlocks{0};
std::atomic<uint32_t> toSkip{0};
std::atomic<uint32_t> toFail{0};
std::atomic<uint32_t> failed{0};

bool ShouldFail(size_t) {
  if (toFail.load(std::memory_order_relaxed) == 0) return false;
  // Skip first, then fail; both counters only go down.
  uint32_t skip = toSkip.load(std::memory_order_relaxed);
  while (skip > 0)
    if (toSkip.compare_exchange_weak(skip, skip - 1, std::memory_order_relaxed)) return false;
  uint32_t remaining = toFail.load(std::memory_order_relaxed);
  while (remaining > 0) {
    if (toFail.compare_exchange_weak(remaining, remaining - 1, std::memory_order_relaxed)) {
      failed.fetch_add(1, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}
void Allocated(void*) { liveBlocks.fetch_add(1, std::memory_order_relaxed); }
void Freed(void*) { liveBlocks.fetch_sub(1, std::memory_order_relaxed); }

const AllocationObserver observer = {&ShouldFail, &Allocated, &Freed};

struct InstallObserver {
  InstallObserver() { SetAllocationObserver(&observer); }
} installObserver;

}  // namespace
}  // namespace varok

extern "C" {

void vrk_testing_FailAllocations(uint32_t skip, uint32_t count) {
  using namespace varok;
  toFail.store(0, std::memory_order_relaxed);
  failed.store(0, std::memory_order_relaxed);
  toSkip.store(skip, std::memory_order_relaxed);
  toFail.store(count, std::memory_order_relaxed);
}

uint32_t vrk_testing_FailedAllocations() { return varok::failed.load(std::memory_order_relaxed); }

int64_t vrk_testing_LiveBlocks() { return varok::liveBlocks.load(std::memory_order_relaxed); }

}  // extern "C"
