// The intrusive atomic count that the count benchmarks put beside the library's: an object whose
// count lies inline, and a handle that copies and destroys as a VarData does (relaxed increment,
// acquire-release decrement, delete at 0), with no call through a table. What a client writes who
// wants nothing but an atomic count.
#ifndef VAROK_BENCH_SUPPORT_ATOMIC_HANDLE_H
#define VAROK_BENCH_SUPPORT_ATOMIC_HANDLE_H

#include <atomic>
#include <cstdint>

namespace varok {
namespace bench {

// Makes an object span more than two cache lines, so that the counts of separate objects never
// share one (a line shared by two threads' counts would measure false sharing instead).
struct Padded {
  char bytes[128];
};

// Aligned, so that its count lies on cache lines of its own.
struct alignas(128) AtomicCounted {
  std::atomic<int32_t> count{1};
};

class AtomicHandle {
 public:
  // Takes over the creator's reference to `object`.
  explicit AtomicHandle(AtomicCounted* object) : object_(object) {}
  AtomicHandle(const AtomicHandle& other) : object_(other.object_) {
    object_->count.fetch_add(1, std::memory_order_relaxed);
  }
  AtomicHandle& operator=(const AtomicHandle&) = delete;
  ~AtomicHandle() {
    if (object_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object_;
  }

 private:
  AtomicCounted* object_;
};

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_ATOMIC_HANDLE_H
