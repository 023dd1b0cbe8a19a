/*
 * Passes blocks to malloc and free, telling an optional observer, held in one atomic pointer,
 * about them.
 */
#include "frame/allocation.h"

#include <atomic>
#include <cstdlib>

#include "varok/exports.h"

namespace varok {
namespace {
// Not owned: the observer must stay alive while calls can still reach it.
std::atomic<const AllocationObserver*> observer{nullptr};
}

void* AllocateBlock(size_t bytes) noexcept {
  // Loaded once, so one allocation deals with a single observer even if another is installed
  // meanwhile.
  const AllocationObserver* watching = observer.load(std::memory_order_acquire);
  if (!watching) return std::malloc(bytes);
  if (watching->shouldFail(bytes)) return nullptr;
  void* block = std::malloc(bytes);
  if (block) watching->allocated(block);
  return block;
}

void FreeBlock(void* block) noexcept {
  // Reported before the free: afterwards another thread could get this address and report it
  // allocated first.
  RetireBlock(block);
  std::free(block);
}

void RetireBlock(void* block) noexcept {
  if (!block) return;
  if (const AllocationObserver* watching = observer.load(std::memory_order_acquire))
    watching->freed(block);
}

void FreeRetiredBlock(void* block) noexcept { std::free(block); }

void SetAllocationObserver(const AllocationObserver* watching) noexcept {
  observer.store(watching, std::memory_order_release);
}

extern "C" void* vrk_malloc(size_t bytes) { return AllocateBlock(bytes); }
extern "C" void vrk_free(void* block) { FreeBlock(block); }

}  // namespace varok
