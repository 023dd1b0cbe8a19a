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
  for (const auto& entry : table_) outstandingCount_ -= entry.second.registrations;
  finishedCount_ = 0;
  table_.clear();
}

void ThreadRegistry::Register(HANDLE thread) {
  CriticalSectionGuard registry(registryLock_);
  if (closing_) return;
  ThreadEntry* entry;
  try {
    entry = &table_.try_emplace(thread).first->second;  // an existing entry is kept as it is
  } catch (const std::bad_alloc&) {
    return;  // no room for the entry: dropped like a registration made while closing
  }
  ++entry->registrations;
  ++outstandingCount_;
  if (idleEvent_) platform::ResetEvent(idleEvent_);
}

void ThreadRegistry::Unregister(HANDLE thread, uint32_t threadId) {
  const bool bySelf = threadId == platform::GetCurrentThreadId();
  // Another thread's end is awaited before any lock is taken: the wait has no bound.
  if (!bySelf) platform::WaitForSingleObject(thread, platform::kInfinite);

  CriticalSectionGuard registry(registryLock_);
  // The registry counts down only registrations it accepted and has not yet matched. One made
  // while closing was refused and one never made has no pending registration in the table, so
  // their unregistrations leave the total alone: it never passes below zero, and the idle event
  // is signalled exactly when the last accepted registration is matched. While closing the
  // lookup only reads the table and the match only changes an entry's own count, never the
  // table's shape that the final cleanup walks.
  auto entry = table_.find(thread);
  uint32_t matched = 0;
  if (entry != table_.end() && entry->second.registrations > 0) {
    matched = 1;
    --entry->second.registrations;
  }
  if (!closing_) {
    if (bySelf) {
      if (entry != table_.end() && !entry->second.finished) {
        entry->second.finished = true;
        ++finishedCount_;
      }
    } else {
      if (entry != table_.end()) {
        // The thread has ended and its handle goes now: registrations of it still pending
        // (a handle registered twice) can never be matched any more.
        matched += entry->second.registrations;
        if (entry->second.finished) --finishedCount_;
        table_.erase(entry);
      }
      platform::CloseHandle(thread);
    }
    SweepFinished();  // the caller's own registration is still counted here
  }
  outstandingCount_ -= matched;
  if (matched != 0 && outstandingCount_ == 0 && idleEvent_) platform::SetEvent(idleEvent_);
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
    platform::CloseHandle(it->first);
    it = table_.erase(it);
    --finishedCount_;
  }
}

ThreadRegistry::Snapshot ThreadRegistry::State() {
  CriticalSectionGuard registry(registryLock_);
  Snapshot state{closing_, outstandingCount_, finishedCount_, {}};
  for (const auto& entry : table_) state.entries.emplace_back(entry.first, entry.second.finished);
  return state;
}

}  // namespace varok
