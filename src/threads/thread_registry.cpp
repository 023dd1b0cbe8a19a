#include "threads/thread_registry.h"

#include <new>

namespace varok {

using platform::CriticalSectionGuard;

ThreadRegistry::ThreadRegistry() = default;

ThreadRegistry::ThreadRegistry(HANDLE idleEvent) : idleEvent_(idleEvent) {}

HANDLE ThreadRegistry::CreateIdleEvent() {
  return platform::CreateEventA(nullptr, /*manualReset=*/1, /*initialState=*/1, nullptr);
}

ThreadRegistry::~ThreadRegistry() {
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
  // From here on no registration is accepted and no unregistration changes the table's shape,
  // so the table is walked without registryLock_: the waits below may take as long as the
  // threads run, and unregistrations must still get the lock to count down.
  if (idleEvent_) platform::WaitForSingleObject(idleEvent_, platform::kInfinite);
  for (const auto& entry : table_) {
    platform::WaitForSingleObject(entry.first, platform::kInfinite);
    platform::CloseHandle(entry.first);
  }
  // Unregistrations made while closing still look entries up, so the table is emptied under
  // the lock. Registrations still pending here (only without an idle event) can no longer be
  // matched; they leave the total with their entries.
  CriticalSectionGuard registry(registryLock_);
  for (const auto& entry : table_) {
    outstandingCount_ -= entry.second.registrations;
    loose_.erase(entry.first);  // the handle is closed: its value may name another one now
  }
  finishedCount_ = 0;
  table_.clear();
}

void ThreadRegistry::Register(HANDLE thread) {
  CriticalSectionGuard registry(registryLock_);
  const auto loose = loose_.find(thread);
  if (loose != loose_.end() && loose->second.unregisteredEarly != 0) {
    AcceptUnregisteredEarly(thread, loose);
    return;
  }
  if (closing_) {
    Refuse(thread);
    return;
  }
  ThreadEntry* entry;
  try {
    entry = &table_.try_emplace(thread).first->second;  // an existing entry is kept as it is
  } catch (const std::bad_alloc&) {
    Refuse(thread);  // no room for the entry: dropped like a registration made while closing
    return;
  }
  ++entry->registrations;
  ++outstandingCount_;
  if (idleEvent_) platform::ResetEvent(idleEvent_);
}

void ThreadRegistry::AcceptUnregisteredEarly(HANDLE thread, LooseHandles::iterator loose) {
  if (--loose->second.unregisteredEarly == 0 && loose->second.refused == 0) loose_.erase(loose);
  if (!closing_) {
    try {
      ThreadEntry& entry = table_.try_emplace(thread).first->second;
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
  }
  // Refused, and its thread has made its last use of the handle already: nothing is left to
  // match, and the registry waits only for the threads it accepted.
  CloseAndForget(thread);
}

void ThreadRegistry::Refuse(HANDLE thread) {
  // Kept so that the matching unregistration closes the handle. Without room for the record
  // the handle is closed only by an unregistration from another thread.
  try {
    ++loose_[thread].refused;
  } catch (const std::bad_alloc&) {
  }
}

void ThreadRegistry::CloseAndForget(HANDLE thread) {
  platform::CloseHandle(thread);
  loose_.erase(thread);
}

void ThreadRegistry::Unregister(HANDLE thread, uint32_t threadId) {
  const bool bySelf = threadId == platform::GetCurrentThreadId();
  // Another thread's end is awaited before any lock is taken: the wait has no bound.
  if (!bySelf) platform::WaitForSingleObject(thread, platform::kInfinite);

  CriticalSectionGuard registry(registryLock_);
  const uint32_t matched = MatchRegistration(thread, bySelf);
  if (!closing_) SweepFinished();  // the caller's own registration is still counted here
  outstandingCount_ -= matched;
  if (matched != 0 && outstandingCount_ == 0 && idleEvent_) platform::SetEvent(idleEvent_);
}

uint32_t ThreadRegistry::MatchRegistration(HANDLE thread, bool bySelf) {
  auto entry = table_.find(thread);
  if (entry == table_.end()) {
    UnregisterUntabled(thread, bySelf);
    return 0;
  }
  // The registry counts down only registrations it accepted and has not yet matched, so the
  // total never passes below zero, and the idle event is signalled exactly when the last
  // accepted registration is matched. While closing the match only changes an entry's own
  // count, never the table's shape that the final cleanup walks.
  uint32_t matched = 0;
  if (entry->second.registrations > 0) {
    matched = 1;
    --entry->second.registrations;
  }
  if (closing_) return matched;
  if (bySelf) {
    if (!entry->second.finished) {
      entry->second.finished = true;
      ++finishedCount_;
    }
  } else {
    // The thread has ended and its handle goes now: registrations of it still pending (a
    // handle registered twice) can never be matched any more.
    matched += entry->second.registrations;
    if (entry->second.finished) --finishedCount_;
    table_.erase(entry);
    CloseAndForget(thread);
  }
  return matched;
}

void ThreadRegistry::UnregisterUntabled(HANDLE thread, bool bySelf) {
  const auto loose = loose_.find(thread);
  const bool refused = loose != loose_.end() && loose->second.refused != 0;
  if (bySelf && !refused) {
    // Its creator has not registered it yet: the registration is matched when it comes.
    // Without room for the record it is not, and a final cleanup waits for that registration.
    try {
      ++loose_[thread].unregisteredEarly;
    } catch (const std::bad_alloc&) {
    }
    return;
  }
  // A refused handle goes at its unregistration: the registry does not wait for its thread,
  // and a thread's own unregistration is its last use of the handle. Another thread's handle
  // that the table does not hold goes too, registered or not, closing or not: nothing else
  // would close it.
  CloseAndForget(thread);
}

void ThreadRegistry::SweepFinished() {
  if (finishedCount_ <= outstandingCount_) return;
  for (auto it = table_.begin(); it != table_.end();) {
    // A failed poll counts as an ended thread: only a time-out says it still runs. An entry
    // that still holds a registration (a handle registered twice) waits for its match.
    if (!it->second.finished || it->second.registrations != 0 ||
        platform::WaitForSingleObject(it->first, 0) == platform::kWaitTimeout) {
      ++it;
      continue;
    }
    CloseAndForget(it->first);
    it = table_.erase(it);
    --finishedCount_;
  }
}

ThreadRegistry::Snapshot ThreadRegistry::State() {
  CriticalSectionGuard registry(registryLock_);
  Snapshot state{closing_, outstandingCount_, finishedCount_, {}, loose_.size()};
  for (const auto& entry : table_) state.entries.emplace_back(entry.first, entry.second.finished);
  return state;
}

}  // namespace varok
