// WriterFirstSharedMutex: a shared mutex (std::shared_lock, std::unique_lock) under which a
// writer waits for the readers already inside, but not for readers that come after it.
//
// std::shared_mutex alone may let a steady stream of overlapping readers (say, threads that
// check values in a loop) keep a writer out for good. Here a writer first announces itself; a
// reader that sees the announcement queues behind the writer instead of joining the readers.
// Readers with no writer about take only the shared lock: no reader waits for another reader.
#ifndef VAROK_SRC_FRAME_WRITER_FIRST_SHARED_MUTEX_H
#define VAROK_SRC_FRAME_WRITER_FIRST_SHARED_MUTEX_H

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace varok {

class WriterFirstSharedMutex {
 public:
  void lock_shared() {
    // Only steers: the shared mutex alone decides who is inside. A reader that misses the
    // announcement gets in before the writer, as with a plain shared mutex.
    if (writerAbout_.load(std::memory_order_relaxed)) {
      const std::lock_guard<std::mutex> behindTheWriter(writers_);
    }
    shared_.lock_shared();
  }
  void unlock_shared() { shared_.unlock_shared(); }

  // Writers come in one at a time, in the order of writers_.
  void lock() {
    writers_.lock();
    writerAbout_.store(true, std::memory_order_relaxed);
    shared_.lock();
  }
  void unlock() {
    shared_.unlock();
    writerAbout_.store(false, std::memory_order_relaxed);
    writers_.unlock();
  }

  // Whether a writer has announced itself and not yet left: one is waiting for the readers inside
  // or is inside itself. A snapshot that may be stale at once, for tests that time a reader
  // against a waiting writer.
  bool WriterAbout() const noexcept { return writerAbout_.load(std::memory_order_relaxed); }

 private:
  std::mutex writers_;  // held by the writer from its announcement until it leaves
  std::atomic<bool> writerAbout_{false};
  std::shared_mutex shared_;
};

}  // namespace varok

#endif  // VAROK_SRC_FRAME_WRITER_FIRST_SHARED_MUTEX_H
