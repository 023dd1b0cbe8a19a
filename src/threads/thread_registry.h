// ThreadRegistry: the handles of the threads that client modules start, kept so that the last
// cleanup can wait for every one of them and close its handle.
//
// Locks: startupLock_ guards the nesting count and is held through the whole final drain;
// registryLock_ guards the table, the counters and the closing flag. startupLock_ is always
// taken before registryLock_, and nothing waits without a time-out under registryLock_.
// Ownership: every handle handed to Register belongs to the registry from then on, accepted or
// not, and the registry closes it exactly once: an accepted one in the creator's unregistration,
// in a sweep or in the final cleanup; a refused one at its unregistration (or at the refused
// registration itself when the thread has unregistered itself already).
// Order: a thread's own unregistration may come before its creator's registration; it is kept
// and matched by that registration, so that the final cleanup does not wait for it for ever.
#ifndef VAROK_SRC_THREADS_THREAD_REGISTRY_H
#define VAROK_SRC_THREADS_THREAD_REGISTRY_H

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "threads/thread_table.h"

namespace varok {

class ThreadRegistry {
 public:
  // A closed registry with its own idle event (manual reset, signalled), or with none when the
  // event cannot be created.
  ThreadRegistry();
  // A closed registry that takes ownership of `idleEvent` (a signalled manual-reset event), or
  // works without one when it is null.
  explicit ThreadRegistry(HANDLE idleEvent);
  // Closes the idle event. Handles still in the table are left open.
  ~ThreadRegistry();
  ThreadRegistry(const ThreadRegistry&) = delete;
  ThreadRegistry& operator=(const ThreadRegistry&) = delete;

  // Counts one more user; the call that finds the count at 0 opens the registry.
  void Startup();
  // Counts one user less. The call that brings the count to 0 closes the registry, waits until
  // every accepted registration is unregistered, then waits for each thread still in the table
  // and closes its handle. The caller must hold no outstanding registration of its own.
  void Cleanup();
  // Takes `thread` into the table while the registry is open; while it is closed, only keeps
  // the handle to close it at its unregistration. A registration that finds the thread's own
  // unregistration already made is matched at once.
  void Register(HANDLE thread);
  // Matches a registration of `thread`, whose id is `threadId`. From another thread: waits for
  // the thread to end, then closes the handle. From the thread itself: marks it finished and
  // leaves the handle open for a sweep or the final cleanup; without a registration yet, it
  // waits for that registration to match it.
  void Unregister(HANDLE thread, uint32_t threadId);

  // A copy of the state guarded by registryLock_, taken under it (for tests; also during a
  // final drain, which walks the table only to read it).
  struct Snapshot {
    bool closing;
    uint32_t outstandingCount;
    uint32_t finishedCount;
    // (handle, finished mark) in table order.
    std::vector<std::pair<HANDLE, bool>, SeamAllocator<std::pair<HANDLE, bool>>> entries;
    // Handles kept outside the table: refused registrations and early self-unregistrations
    // that wait for their match.
    size_t looseHandles;
  };
  Snapshot State();

 private:
  // A manual-reset event, signalled, without name or security attributes; null on failure.
  static HANDLE CreateIdleEvent();

  // The rest of Unregister, under registryLock_: matches the table's entry for `thread`, or
  // deals with a handle that the table does not hold. Answers how many accepted registrations
  // it matched, for the caller to count down after its sweep.
  uint32_t MatchRegistration(HANDLE thread, bool bySelf);
  void UnregisterUntabled(HANDLE thread, bool bySelf);
  // Under registryLock_, from Register: the registration of a thread that unregistered itself
  // first. Open: a marked entry; closing: the handle is closed at once.
  void AcceptUnregisteredEarly(HANDLE thread, LooseHandles::iterator loose);
  // Under registryLock_: keeps a refused handle for its unregistration to close.
  void Refuse(HANDLE thread);
  // Under registryLock_: closes a handle and forgets its loose record, since the value may name
  // another handle from now on.
  void CloseAndForget(HANDLE thread);

  // Under registryLock_: closes and removes the marked entries whose threads have ended, when
  // there are more of them than outstanding registrations. Only polls.
  void SweepFinished();

  platform::CriticalSection startupLock_;
  platform::CriticalSection registryLock_;
  ThreadTable table_;
  LooseHandles loose_;  // registryLock_; never walked
  // Owned; null when it could not be created. Made after the locks and the table, as the
  // members are declared: the process-wide objects come up in that order.
  HANDLE idleEvent_ = CreateIdleEvent();

  bool closing_ = true;            // registryLock_; true until the first Startup
  int32_t startupCount_ = 0;       // startupLock_; may go below 0 on unmatched cleanups
  uint32_t outstandingCount_ = 0;  // registryLock_; always the sum of the entries' registrations
  uint32_t finishedCount_ = 0;     // registryLock_; always the number of marked entries
};

// The process-wide registry, constructed first among the library's static objects and
// destroyed last (src/process_objects.cpp).
ThreadRegistry& ProcessThreadRegistry();

}  // namespace varok

#endif  // VAROK_SRC_THREADS_THREAD_REGISTRY_H
