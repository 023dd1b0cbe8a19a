// ThreadRegistry: the handles of the threads that client modules start, kept so that the last
// cleanup can wait for every one of them and close its handle.
//
// Locks: startupLock_ guards the nesting count and is held through the whole final drain;
// registryLock_ guards the table, the records, the counters and the closing flag. startupLock_
// is always taken before registryLock_, and nothing waits without a time-out under
// registryLock_.
// Ownership: every handle handed to Register belongs to the registry from then on, accepted or
// not, and the registry closes it exactly once: an accepted one in the creator's unregistration,
// in a sweep or in the final cleanup; a refused one at its unregistration, or at the refused
// registration itself when the thread has unregistered itself already. Pseudo-handles are never
// taken (platform::IsPseudoHandle): they name whichever thread uses them and cannot be closed.
// Identity: a handle value names a thread only while some handle of that thread is open, and a
// thread id only while the thread runs or some handle of it is open; Windows hands both out
// again once they are free. So every record is tied to its thread's id as well as to a value,
// and holds an open handle of that thread (the one it was given, or one of the registry's own)
// for as long as it exists: the value and the id cannot name another thread meanwhile.
//
// Invariant: a record ends only when no unregistration or registration that keeps the rules
// can still come for it; until then it holds its handle. Then no call that keeps the rules waits
// for or closes a thread it was not given, since the value and id it passes name the recorded
// thread. By kind:
// - A table entry ends at the creator's unregistration (after the wait), in SweepFinished once it
//   is marked, matched (no registration left) and its thread has ended, or in the final cleanup
//   once every registration is matched. In each case its one unregistration has come.
// - A refused record ends only at its unregistration, never in a sweep: its thread's end says
//   nothing about whether the creator's unregistration is still to come. A caller who never
//   unregisters a refused registration leaves its record and handle until unload.
// - An early unregistration ends at its registration, or in a sweep once its thread has ended
//   and the handle it named no longer names it (its creator closed it, never to register it).
//   Records of callers who break the rules so stay bounded by the threads alive plus the ended
//   ones whose handles they still hold.
// An unregistration that finds no record (the registry closed that handle already, after a
// second unregistration, say) waits for and closes only a handle that still names the thread it
// names; the registry's records make sure that a rule-keeping caller never reaches this with a
// handle the registry closed. The one exception is a registry without an idle event, whose final
// cleanup cannot wait for the unregistrations and so closes handles they may still name.
// Order: a thread's own unregistration may come before its creator's registration; it is kept
// and matched by that registration, so that the final cleanup does not wait for it for ever.
// Self: the final cleanup closes an entry of its own calling thread without waiting for it.
#ifndef VAROK_SRC_THREADS_THREAD_REGISTRY_H
#define VAROK_SRC_THREADS_THREAD_REGISTRY_H

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "threads/loose_records.h"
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
  // Closes the idle event and the registry's own handles of threads. Handles it was given that
  // are still in the table or refused are left open.
  ~ThreadRegistry();
  ThreadRegistry(const ThreadRegistry&) = delete;
  ThreadRegistry& operator=(const ThreadRegistry&) = delete;

  // Counts one more user; the call that finds the count at 0 opens the registry.
  void Startup();
  // Counts one user less. The call that brings the count to 0 closes the registry, waits until
  // every accepted registration is unregistered, then waits for each thread still in the table
  // and closes its handle, and drops the records of threads that have ended. The caller must
  // hold no outstanding registration of its own.
  void Cleanup();
  // Takes `thread` into the table while the registry is open; while it is closed, only keeps
  // the handle to close it at its unregistration. A registration of a thread whose own
  // unregistration came first is matched at once. A pseudo-handle is ignored.
  void Register(HANDLE thread);
  // Matches a registration of `thread`, whose id is `threadId`. From another thread: waits for
  // the thread to end, then closes the handle. From the thread itself: marks it finished and
  // leaves the handle open for a sweep or the final cleanup; without a registration yet, it
  // waits for that registration to match it. A value that no longer names that thread (its
  // handle closed by the registry already) is left alone, and so is a pseudo-handle.
  void Unregister(HANDLE thread, uint32_t threadId);

  // A copy of the state guarded by registryLock_, taken under it (for tests).
  struct Snapshot {
    bool closing;
    uint32_t outstandingCount;
    uint32_t finishedCount;
    // (handle, finished mark) in table order.
    std::vector<std::pair<HANDLE, bool>, SeamAllocator<std::pair<HANDLE, bool>>> entries;
    // Records kept outside the table: refused registrations and early self-unregistrations
    // that wait for their match.
    size_t looseHandles;
  };
  Snapshot State();

 private:
  // A manual-reset event, signalled, without name or security attributes; null on failure.
  static HANDLE CreateIdleEvent();

  // The rest of Unregister, under registryLock_. Each answers how many accepted registrations
  // it matched, for Finish to count down after its sweep.
  uint32_t UnregisterSelf(HANDLE thread, uint32_t threadId);
  // After the wait: `held` tells whether the registry held the handle when the wait began.
  uint32_t UnregisterOther(HANDLE thread, uint32_t threadId, bool held);
  // Sweeps (while open), then counts `matched` registrations down and signals the idle event
  // when none is left.
  void Finish(uint32_t matched);
  // Under registryLock_: whether the table or a refused record holds `thread` for the thread
  // `threadId`; the table's entry of it (or the end); closing and forgetting its refused record,
  // false when there is none.
  bool Holds(HANDLE thread, uint32_t threadId);
  ThreadTable::iterator FindEntry(HANDLE thread, uint32_t threadId);
  bool CloseRefused(HANDLE thread, uint32_t threadId);

  // Under registryLock_, from Register: the registration of a thread that unregistered itself
  // first. Open: a marked entry; closing: the handle is closed at once.
  void AcceptUnregisteredEarly(HANDLE thread, uint32_t threadId,
                               EarlyUnregistrations::iterator early);
  // Under registryLock_: keeps a refused handle for its unregistration to close (without room
  // for the record, leaves it open for that unregistration).
  void Refuse(HANDLE thread, uint32_t threadId);
  // Under registryLock_: records the calling thread's unregistration of `thread`, made before
  // any registration of it, with a handle of the registry's own. Without room for the record or
  // the handle nothing is kept, and the later registration then goes unmatched: a final cleanup
  // waits for it.
  void RecordUnregisteredEarly(HANDLE thread, uint32_t threadId);
  // Under registryLock_: closes the entry's handle and removes the entry in one step. Answers
  // the registrations it still held, which can no longer be matched.
  uint32_t CloseEntry(ThreadTable::iterator entry);

  // Under registryLock_: closes and removes the marked entries whose threads have ended, when
  // there are more of them than outstanding registrations. Only polls.
  void SweepFinished();
  // Under registryLock_: closes and drops the early unregistrations that no registration can
  // match any more (their threads have ended and the handles they named are closed);
  // SweepEarlyIfDue does so only once they have doubled since the last sweep, so that their cost
  // per call stays constant and their number within twice those that may still be matched.
  // Refused records are never swept: each waits for its unregistration.
  void SweepEarly();
  void SweepEarlyIfDue();

  platform::CriticalSection startupLock_;
  platform::CriticalSection registryLock_;
  ThreadTable table_;
  RefusedHandles refused_;      // registryLock_
  EarlyUnregistrations early_;  // registryLock_
  // Owned; null when it could not be created. Made after the locks and the table, as the
  // members are declared: the process-wide objects come up in that order.
  HANDLE idleEvent_ = CreateIdleEvent();

  bool closing_ = true;            // registryLock_; true until the first Startup
  int32_t startupCount_ = 0;       // startupLock_; may go below 0 on unmatched cleanups
  uint32_t outstandingCount_ = 0;  // registryLock_; always the sum of the entries' registrations
  uint32_t finishedCount_ = 0;     // registryLock_; always the number of marked entries
  static constexpr size_t kFirstEarlySweep = 32;
  size_t earlySweepAt_ = kFirstEarlySweep;  // registryLock_; early records that call for a sweep
};

// The process-wide registry, constructed first among the library's static objects and
// destroyed last (src/process_objects.cpp).
ThreadRegistry& ProcessThreadRegistry();

}  // namespace varok

#endif  // VAROK_SRC_THREADS_THREAD_REGISTRY_H
