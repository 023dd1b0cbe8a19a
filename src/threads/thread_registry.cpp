#include "threads/thread_registry.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace varok {

using platform::CriticalSectionGuard;

namespace {

// Whether a record made for the thread `recorded` (0: the handle did not say) may be the thread
// `threadId`.
bool SameThread(uint32_t recorded, uint32_t threadId) {
  return recorded == 0 || recorded == threadId;
}

// A poll: only a time-out says the thread still runs, so a failed poll counts as an ended thread.
bool HasEnded(HANDLE thread) {
  return platform::WaitForSingleObject(thread, 0) != platform::kWaitTimeout;
}

// Matches one accepted registration of the entry, if it has one left: the registry counts down
// only registrations it accepted and has not yet matched, so the total never passes below zero,
// and the idle event is signalled exactly when the last accepted registration is matched. While
// closing a match only changes an entry's own count, never the table's shape, which only the
// final cleanup changes then. Answers the registrations matched (0 or 1).
uint32_t MatchOne(ThreadEntry& entry) {
  if (entry.registrations == 0) return 0;
  --entry.registrations;
  return 1;
}

// A new handle of what `source` names (a pseudo-handle included), or null.
HANDLE Duplicate(HANDLE source) {
  const HANDLE process = platform::GetCurrentProcess();
  HANDLE copy = nullptr;
  if (!platform::DuplicateHandle(process, source, process, &copy, 0, 0,
                                 platform::kDuplicateSameAccess))
    return nullptr;
  return copy;
}

}  // namespace

ThreadRegistry::ThreadRegistry() = default;

ThreadRegistry::ThreadRegistry(HANDLE idleEvent) : idleEvent_(idleEvent) {}

HANDLE ThreadRegistry::CreateIdleEvent() {
  return platform::CreateEventA(nullptr, /*manualReset=*/1, /*initialState=*/1, nullptr);
}

ThreadRegistry::~ThreadRegistry() {
  for (const auto& early : early_) platform::CloseHandle(early.second.own);
  if (idleEvent_) platform::CloseHandle(idleEvent_);
}

void ThreadRegistry::Startup() {
  CriticalSectionGuard startup(startupLock_);
  if (startupCount_ == 0) {
    CriticalSectionGuard registry(registryLock_);
    closing_ = false;
  }
  ++startupCount_;
}

void ThreadRegistry::Cleanup() {
  CriticalSectionGuard startup(startupLock_);
  if (--startupCount_ != 0) return;
  {
    CriticalSectionGuard registry(registryLock_);
    closing_ = true;
  }
  if (idleEvent_) platform::WaitForSingleObject(idleEvent_, platform::kInfinite);
  // From here on no registration adds an entry and no unregistration removes one, so the
  // handle at the head of the table stays the registry's while its thread is awaited without
  // registryLock_ (the wait may take as long as the thread runs, and unregistrations must still
  // get the lock to count down). Its close and the entry's removal are one step under the lock.
  // An entry of the calling thread itself (registered and unregistered by itself) is closed
  // without a wait: that thread is running this cleanup and ends only after it.
  const uint32_t self = platform::GetCurrentThreadId();
  for (;;) {
    HANDLE thread;
    bool own;
    {
      CriticalSectionGuard registry(registryLock_);
      if (table_.empty()) break;
      thread = table_.begin()->first;
      own = table_.begin()->second.threadId == self;
    }
    if (!own) platform::WaitForSingleObject(thread, platform::kInfinite);
    CriticalSectionGuard registry(registryLock_);
    const auto entry = table_.find(thread);
    // Registrations still pending here (only without an idle event) can no longer be matched;
    // they leave the total with their entries.
    if (entry != table_.end()) outstandingCount_ -= CloseEntry(entry);
  }
  CriticalSectionGuard registry(registryLock_);
  SweepEarly();  // refused records, and early ones that may still be matched, stay
}

void ThreadRegistry::Register(HANDLE thread) {
  // It names whichever thread uses it, so no record could tie it to one thread, and it is never
  // closed: the registry takes nothing, and its unregistration matches nothing.
  if (platform::IsPseudoHandle(thread)) return;
  const uint32_t threadId = platform::GetThreadId(thread);  // the caller's handle until here
  CriticalSectionGuard registry(registryLock_);
  const auto early = threadId != 0 ? early_.find(threadId) : early_.end();
  if (early != early_.end()) {
    AcceptUnregisteredEarly(thread, threadId, early);
    return;
  }
  if (closing_) {
    Refuse(thread, threadId);
    return;
  }
  ThreadEntry* entry;
  try {
    const auto placed = table_.try_emplace(thread);  // an existing entry is kept as it is
    entry = &placed.first->second;
    if (placed.second) entry->threadId = threadId;
  } catch (const std::bad_alloc&) {
    Refuse(thread, threadId);  // no room for the entry: dropped like a registration while closing
    return;
  }
  ++entry->registrations;
  ++outstandingCount_;
  if (idleEvent_) platform::ResetEvent(idleEvent_);
}

void ThreadRegistry::AcceptUnregisteredEarly(HANDLE thread, uint32_t threadId,
                                             EarlyUnregistrations::iterator early) {
  if (--early->second.unregistrations == 0) {
    platform::CloseHandle(early->second.own);  // `thread` holds the thread from here on
    early_.erase(early);
  }
  if (!closing_) {
    try {
      const auto placed = table_.try_emplace(thread);
      ThreadEntry& entry = placed.first->second;
      if (placed.second) entry.threadId = threadId;
      // Registered and matched at once: marked like any self-unregistered thread, for a sweep
      // or the final cleanup to close once the thread has ended.
      if (!entry.finished) {
        entry.finished = true;
        ++finishedCount_;
      }
      return;
    } catch (const std::bad_alloc&) {
      // No room for the entry: closed below like a refused one.
    }
  } else if (table_.count(thread) != 0) {
    return;  // registered twice: the entry's handle, which the final cleanup closes
  }
  // Refused, and its thread has made its last use of the handle already: nothing is left to
  // match, and the registry waits only for the threads it accepted.
  platform::CloseHandle(thread);
}

void ThreadRegistry::Refuse(HANDLE thread, uint32_t threadId) {
  try {
    RefusedHandle& refused = refused_[thread];
    refused.threadId = threadId;
    ++refused.registrations;
  } catch (const std::bad_alloc&) {
    // No room for the record: the handle is left open, so that it still names its thread when
    // the unregistration comes. From another thread, that unregistration finds a handle the
    // registry does not hold that names the thread, and waits for it and closes it; from the
    // thread itself it cannot tell the handle from one not registered yet, and leaves it open.
  }
}

void ThreadRegistry::RecordUnregisteredEarly(HANDLE thread, uint32_t threadId) {
  const auto early = early_.find(threadId);
  if (early != early_.end()) {
    ++early->second.unregistrations;
    return;
  }
  const HANDLE own = Duplicate(platform::GetCurrentThread());
  if (!own) return;
  try {
    early_.emplace(threadId, EarlyUnregistration{own, thread, 1});
  } catch (const std::bad_alloc&) {
    platform::CloseHandle(own);
    return;
  }
  SweepEarlyIfDue();
}

bool ThreadRegistry::Holds(HANDLE thread, uint32_t threadId) {
  if (FindEntry(thread, threadId) != table_.end()) return true;
  const auto refused = refused_.find(thread);
  return refused != refused_.end() && SameThread(refused->second.threadId, threadId);
}

void ThreadRegistry::Unregister(HANDLE thread, uint32_t threadId) {
  if (platform::IsPseudoHandle(thread)) return;  // never registered, as Register tells
  if (threadId == platform::GetCurrentThreadId()) {
    CriticalSectionGuard registry(registryLock_);
    Finish(UnregisterSelf(thread, threadId));
    return;
  }
  // Another thread's end is awaited without the lock: the wait has no bound. A handle the
  // registry holds may be closed by a sweep meanwhile (after a self-unregistration too many),
  // so the wait is on a handle of the registry's own, which also keeps the thread's id from
  // naming another thread until the handle is looked up again. A handle the registry does not
  // hold is closed only while it still names the thread: otherwise the registry closed it
  // already, and its value may name anything now.
  bool held;
  HANDLE pin = nullptr;
  {
    CriticalSectionGuard registry(registryLock_);
    held = Holds(thread, threadId);
    if (!held && platform::GetThreadId(thread) != threadId) return;
    if (held) pin = Duplicate(thread);  // null without room for it: the wait is on `thread`
  }
  platform::WaitForSingleObject(pin ? pin : thread, platform::kInfinite);
  CriticalSectionGuard registry(registryLock_);
  Finish(UnregisterOther(thread, threadId, held));
  if (pin) platform::CloseHandle(pin);
}

uint32_t ThreadRegistry::UnregisterSelf(HANDLE thread, uint32_t threadId) {
  const auto entry = FindEntry(thread, threadId);
  if (entry != table_.end()) {
    const uint32_t matched = MatchOne(entry->second);
    if (!closing_ && !entry->second.finished) {
      entry->second.finished = true;
      ++finishedCount_;
    }
    return matched;
  }
  // A refused handle goes at its unregistration: the registry does not wait for its thread,
  // and a thread's own unregistration is its last use of the handle.
  if (CloseRefused(thread, threadId)) return 0;
  // Its creator has not registered it yet: the registration is matched when it comes.
  RecordUnregisteredEarly(thread, threadId);
  return 0;
}

uint32_t ThreadRegistry::UnregisterOther(HANDLE thread, uint32_t threadId, bool held) {
  const auto entry = FindEntry(thread, threadId);
  if (entry != table_.end()) {
    const uint32_t matched = MatchOne(entry->second);
    if (closing_) return matched;  // the final cleanup closes it
    // The thread has ended and its handle goes now: registrations of it still pending (a
    // handle registered twice) can never be matched any more.
    return matched + CloseEntry(entry);
  }
  if (CloseRefused(thread, threadId)) return 0;  // closing or not
  // Held before the wait and gone now: a sweep closed it meanwhile. Never held: another
  // thread's handle that the registry was not given goes too, since nothing else would close it.
  if (!held) platform::CloseHandle(thread);
  return 0;
}

ThreadTable::iterator ThreadRegistry::FindEntry(HANDLE thread, uint32_t threadId) {
  const auto entry = table_.find(thread);
  return entry != table_.end() && SameThread(entry->second.threadId, threadId) ? entry
                                                                               : table_.end();
}

bool ThreadRegistry::CloseRefused(HANDLE thread, uint32_t threadId) {
  const auto refused = refused_.find(thread);
  if (refused == refused_.end() || !SameThread(refused->second.threadId, threadId)) return false;
  if (--refused->second.registrations == 0) {  // refused twice: the second match closes it
    platform::CloseHandle(thread);
    refused_.erase(refused);
  }
  return true;
}

void ThreadRegistry::Finish(uint32_t matched) {
  if (!closing_) SweepFinished();  // the caller's own registration is still counted here
  outstandingCount_ -= matched;
  if (matched != 0 && outstandingCount_ == 0 && idleEvent_) platform::SetEvent(idleEvent_);
}

uint32_t ThreadRegistry::CloseEntry(ThreadTable::iterator entry) {
  const uint32_t pending = entry->second.registrations;
  if (entry->second.finished) --finishedCount_;
  platform::CloseHandle(entry->first);
  table_.erase(entry);
  return pending;
}

void ThreadRegistry::SweepFinished() {
  if (finishedCount_ <= outstandingCount_) return;
  for (auto it = table_.begin(); it != table_.end();) {
    // An entry that still holds a registration (a handle registered twice) waits for its match.
    const auto next = std::next(it);
    if (it->second.finished && it->second.registrations == 0 && HasEnded(it->first)) CloseEntry(it);
    it = next;
  }
}

void ThreadRegistry::SweepEarly() {
  for (auto it = early_.begin(); it != early_.end();) {
    // `own` keeps the id from naming another thread, so the handle the thread named still names
    // it exactly while that handle is open: its creator may still register it.
    const EarlyUnregistration& early = it->second;
    if (!HasEnded(early.own) || platform::GetThreadId(early.named) == it->first) {
      ++it;
      continue;
    }
    platform::CloseHandle(early.own);
    it = early_.erase(it);
  }
  earlySweepAt_ = std::max(kFirstEarlySweep, 2 * early_.size());
}

void ThreadRegistry::SweepEarlyIfDue() {
  if (early_.size() >= earlySweepAt_) SweepEarly();
}

ThreadRegistry::Snapshot ThreadRegistry::State() {
  CriticalSectionGuard registry(registryLock_);
  Snapshot state{closing_, outstandingCount_, finishedCount_, {}, refused_.size() + early_.size()};
  for (const auto& entry : table_) state.entries.emplace_back(entry.first, entry.second.finished);
  return state;
}

}  // namespace varok
