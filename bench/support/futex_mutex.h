// A bare futex mutex, the yardstick for the library's critical section: not recursive, no owner,
// the classic three states (0 free, 1 held, 2 held and maybe sleepers). Entering free costs one
// compare-and-swap and leaving one exchange; the kernel is called only when threads contend.
#ifndef VAROK_BENCH_SUPPORT_FUTEX_MUTEX_H
#define VAROK_BENCH_SUPPORT_FUTEX_MUTEX_H

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace varok {
namespace bench {

class FutexMutex {
 public:
  void Lock() {
    uint32_t expected = 0;
    if (state_.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                       std::memory_order_relaxed))
      return;
    while (state_.exchange(2, std::memory_order_acquire) != 0) Futex(FUTEX_WAIT_PRIVATE, 2);
  }
  void Unlock() {
    if (state_.exchange(0, std::memory_order_release) == 2) Futex(FUTEX_WAKE_PRIVATE, 1);
  }

 private:
  void Futex(int operation, uint32_t value) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state_), operation, value, nullptr, nullptr, 0);
  }

  std::atomic<uint32_t> state_{0};
};

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_FUTEX_MUTEX_H
