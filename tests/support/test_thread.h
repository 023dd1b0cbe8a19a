// Latch and TestThread: deterministic hand-offs between a test and the threads it starts.
// A TestThread waits for Release(), runs its body, and ends; the test decides when, so no test
// has to sleep to let a thread get somewhere.
#ifndef VAROK_TESTS_SUPPORT_TEST_THREAD_H
#define VAROK_TESTS_SUPPORT_TEST_THREAD_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "support/thread_handles.h"

namespace varok_test {

// Opens once; Wait() returns once it is open.
class Latch {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();  // under the lock: a waiter may destroy the latch once it sees open_
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }
  // Waits at most `milliseconds`; true when the latch opened. Only for checking that something
  // does not happen: a correct program never opens the latch, and the bound merely limits how
  // long a faulty one gets to show itself.
  bool WaitAtMost(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// A thread with a waitable handle that runs `body` after Release(). The handle belongs to
// whoever the test gives it to (usually the registry); the object itself must outlive the
// thread, which its destructor ensures by releasing the thread and waiting for its body.
class TestThread {
 public:
  explicit TestThread(std::function<void(TestThread&)> body = {}) : body_(std::move(body)) {
    handle_ = StartThread(&Run, this, &id_);
  }
  ~TestThread() {
    Release();
    finished_.Wait();
  }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  varok::HANDLE handle() const { return handle_; }
  uint32_t id() const { return id_; }
  // True while the thread's handle is open (whoever holds it has not closed it yet).
  bool HandleOpen() const { return IsOpen(handle_, id_); }
  // Lets the body run.
  void Release() { release_.Open(); }
  // True once the body has returned (the thread's last act before it ends).
  bool BodyReturned() const { return returned_.load(); }
  // Waits until the body has returned.
  void WaitForBody() { finished_.Wait(); }

 private:
  static void Run(void* raw) {
    auto* self = static_cast<TestThread*>(raw);
    self->release_.Wait();
    if (self->body_) self->body_(*self);
    self->returned_.store(true);
    self->finished_.Open();
  }

  std::function<void(TestThread&)> body_;
  varok::HANDLE handle_ = nullptr;
  uint32_t id_ = 0;
  Latch release_;
  Latch finished_;
  std::atomic<bool> returned_{false};
};

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_TEST_THREAD_H
