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
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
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

void DeleteCriticalSection(CRITICAL_SECTION*) { liveSections.fetch_sub(1, std::memory_order_relaxed); }

void EnterCriticalSectionContended(CRITICAL_SECTION* section) {
  // A short spin catches locks held for a few instructions (reference counts) without sleeping.
  for (int spin = 0; spin < 64; ++spin) {
    uint32_t expected = 0;
    if (section->state.load(std::memory_order_relaxed) == 0 &&
        section->state.compare_exchange_weak(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
      goto acquired;
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
  }
  // Mark the lock contended; whoever leaves it then wakes one sleeper.
  while (section->state.exchange(2, std::memory_order_acquire) != 0) FutexWait(&section->state, 2);
acquired:
  section->owner.store(static_cast<uintptr_t>(pthread_self()), std::memory_order_relaxed);
  section->recursion = 1;
}

void WakeCriticalSectionWaiter(CRITICAL_SECTION* section) { FutexWakeOne(&section->state); }

uint32_t LiveCriticalSectionCount() { return liveSections.load(std::memory_order_relaxed); }

}  // namespace platform
}  // namespace varok
