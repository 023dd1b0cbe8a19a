// Contended paths of the layer's critical sections: a futex mutex in the classic three-state
// shape (free, held, held with sleepers), with recursion counted by the owner.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/posix/posix_platform.h"

namespace varok {
namespace platform {
namespace {

std::atomic<uint32_t> liveSections{0};

void FutexWait(std::atomic<uint32_t>* word, uint32_t expected) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr,
          nullptr, 0);
}

void FutexWakeOne(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  section->state.store(0, std::memory_order_relaxed);
  section->owner.store(0, std::memory_order_relaxed);
  section->recursion = 0;
  liveSections.fetch_add(1, std::memory_order_relaxed);
}

void DeleteCriticalSection(CRITICAL_SECTION*) {
  liveSections.fetch_sub(1, std::memory_order_relaxed);
}

void EnterCriticalSectionContended(CRITICAL_SECTION* section) {
  // No spin before sleeping: with the reference counts' lock held for a few instructions, waiters
  // that spin keep the lock's cache line moving between cores and slow its holder down; measured
  // here, even eight rounds of spinning cost a quarter more per count change than going straight
  // to the kernel. Mark the lock contended; whoever leaves it then wakes one sleeper.
  while (section->state.exchange(2, std::memory_order_acquire) != 0) FutexWait(&section->state, 2);
  section->owner.store(CurrentThreadTag(), std::memory_order_relaxed);
  section->recursion = 1;
}

void WakeCriticalSectionWaiter(CRITICAL_SECTION* section) { FutexWakeOne(&section->state); }

uint32_t LiveCriticalSectionCount() { return liveSections.load(std::memory_order_relaxed); }

}  // namespace platform
}  // namespace varok
