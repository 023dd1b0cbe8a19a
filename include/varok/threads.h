// varok/threads.h: the thread registry as scopes and owned threads, one code for Windows and
// Linux.
//
//   varok::ThreadsInUse threads;                    // ThreadStartup now, ThreadCleanup at its end
//   varok::RegisteredThread worker([&] { Work(); }); // started suspended, registered, resumed
//   worker.Join();                                  // waits for it; the registry closes its handle
//
//   varok::ThreadGroup group;                       // a module's own threads
//   group.Start([] { Work(); });
//   group.JoinAll();                                // before the module is unloaded
//
// A RegisteredThread is registered before it runs, so its own end can never come before its
// registration, and is unregistered by whoever joins it: the registry waits for the thread and
// closes its handle, which the caller never touches. The final ThreadCleanup of the process
// waits for every thread registered and not yet joined, whichever module started it; a
// ThreadGroup waits for its own threads only, which is what a module needs before it is unloaded
// (its code must not be running on any thread then). Joining runs on the caller's thread and may
// wait without bound: never join from a module's unload notification (DllMain, a static
// destructor run by dlclose), where the system's loader lock is held and a thread that is ending
// may need it.
//
// The platform's part (start suspended, resume, the thread's id) comes from the header that
// varok/config.h selects (VRK_OS_HEADER): kernel32's functions on Windows, those of
// libvarok.so (varok/platform_layer.h) on Linux. A body is copied to the module's own heap and
// run on the new thread, which destroys it there; a body must not let an exception out (as with
// std::thread, that ends the process).
//
// Threads: a RegisteredThread or ThreadGroup object is used by one thread at a time (the one
// that owns it); different objects on any threads at once. Join() from the joined thread itself
// unregisters it without waiting, and its handle is closed once it has ended.
#ifndef VAROK_THREADS_H
#define VAROK_THREADS_H

#include <new>
#include <type_traits>

#include "varok/config.h"
#include "varok/debug_check.h"
#include "varok/exports.h"
#include VRK_OS_HEADER

namespace varok {

// One user of the thread registry for as long as it lives: ThreadStartup on construction,
// ThreadCleanup on destruction (the outermost one's waits for every registered thread).
class ThreadsInUse {
 public:
  ThreadsInUse() { ThreadStartup(); }
  ~ThreadsInUse() { ThreadCleanup(); }
  ThreadsInUse(const ThreadsInUse&) = delete;
  ThreadsInUse& operator=(const ThreadsInUse&) = delete;
};

// A thread that runs one body and is registered with the thread registry from before it runs
// until it is joined. Move-only; joins in its destructor.
class RegisteredThread {
 public:
  // No thread.
  RegisteredThread() noexcept = default;

  // Starts a thread that runs body() (`body` is moved to the module's heap first): started
  // suspended, registered (RegisterThreadHandle), then let run. Raises std::bad_alloc when the
  // body's copy cannot be allocated or no thread can be started; no thread is left behind then.
  template <class Body, std::enable_if_t<!std::is_same_v<Body, RegisteredThread>, int> = 0>
  explicit RegisteredThread(Body body) {
    Launch<Body>* launch = new Launch<Body>{static_cast<Body&&>(body)};
    handle_ = os::StartSuspended(&os::Entry<&Launch<Body>::Run>, launch, &id_);
    if (!handle_) {
      delete launch;
      VRK_RAISE(std::bad_alloc());
    }
    RegisterThreadHandle(handle_);  // the registry owns the handle from here on
    const bool resumed = os::Resume(handle_);
    static_cast<void>(resumed);  // named only in checked builds
    VRK_DEBUG_CHECK(resumed, "RegisteredThread: ResumeThread refused a thread just started");
  }

  // Takes over the other's thread; the other is left without one.
  RegisteredThread(RegisteredThread&& other) noexcept : handle_(other.handle_), id_(other.id_) {
    other.handle_ = nullptr;
    other.id_ = 0;
  }
  // Joins the thread held, then takes over the other's.
  RegisteredThread& operator=(RegisteredThread&& other) noexcept {
    if (this != &other) {
      Join();
      handle_ = other.handle_;
      id_ = other.id_;
      other.handle_ = nullptr;
      other.id_ = 0;
    }
    return *this;
  }
  RegisteredThread(const RegisteredThread&) = delete;
  RegisteredThread& operator=(const RegisteredThread&) = delete;

  ~RegisteredThread() { Join(); }

  // Whether a thread is held (started and not joined).
  bool Joinable() const noexcept { return handle_ != nullptr; }
  // The thread's id (0 without a thread).
  uint32_t Id() const noexcept { return id_; }

  // Waits until the thread has ended and unregisters it (UnregisterThreadHandle, which closes
  // the handle); the object is then without a thread. Does nothing without one.
  void Join() noexcept {
    if (!handle_) return;
    UnregisterThreadHandle(handle_, id_);
    handle_ = nullptr;
    id_ = 0;
  }

 private:
  // The body on the module's heap; the thread destroys it when the body has returned.
  template <class Body>
  struct Launch {
    Body body;
    static void Run(void* launch) noexcept {
      Launch* self = static_cast<Launch*>(launch);
      self->body();
      delete self;
    }
  };

  HANDLE handle_ = nullptr;
  uint32_t id_ = 0;
};

// The threads that one module starts, joined together: what a module waits for before it is
// unloaded, whatever threads other modules still run. Not copied or moved; joins what is left in
// its destructor.
class ThreadGroup {
 public:
  ThreadGroup() noexcept = default;
  ~ThreadGroup() { JoinAll(); }
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Starts a RegisteredThread that runs body() and keeps it in the group. Raises std::bad_alloc
  // (and keeps nothing) when the group's record or the thread cannot be had.
  template <class Body>
  void Start(Body body) {
    Member* member = new Member{RegisteredThread(), first_};
    // A thread that cannot start leaves the record, which is freed, and no thread.
    struct Unused {
      Member* member;
      ~Unused() { delete member; }
    } unused{member};
    member->thread = RegisteredThread(static_cast<Body&&>(body));
    unused.member = nullptr;
    first_ = member;
    ++size_;
  }

  // Waits for every thread of the group, latest first, and unregisters each; the group is then
  // empty and may start threads again.
  void JoinAll() noexcept {
    while (Member* member = first_) {
      first_ = member->next;
      member->thread.Join();
      delete member;
      --size_;
    }
  }

  // The threads started and not yet joined.
  size_t Size() const noexcept { return size_; }

 private:
  struct Member {
    RegisteredThread thread;
    Member* next;
  };

  Member* first_ = nullptr;
  size_t size_ = 0;
};

}  // namespace varok

#endif  // VAROK_THREADS_H
