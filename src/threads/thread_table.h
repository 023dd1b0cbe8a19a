// ThreadTable: the registry's handles, each with what the registry knows of its thread, ordered
// by handle value so that every walk visits handles in ascending order.
#ifndef VAROK_SRC_THREADS_THREAD_TABLE_H
#define VAROK_SRC_THREADS_THREAD_TABLE_H

#include <cstdint>
#include <map>
#include <utility>

#include "frame/allocation.h"
#include "varok/config.h"

namespace varok {

// One registered handle.
struct ThreadEntry {
  // Set when the thread unregisters itself: its handle stays open until a sweep or the final
  // cleanup finds the thread ended.
  bool finished = false;
  // Accepted registrations of this handle not yet matched by an unregistration (1 unless a
  // caller registers a handle twice). Unregistrations count the registry's outstanding total
  // down only by what they match here, so an unmatched one cannot take the total below zero.
  uint32_t registrations = 0;
};

// Orders handles by their value as an unsigned number: the full pointer-sized value, which is
// the unsigned 32-bit handle value on 32-bit targets. On 64-bit targets the whole value is
// compared rather than its low 32 bits, so that two distinct handles can never share a key.
struct HandleOrder {
  bool operator()(HANDLE a, HANDLE b) const {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
  }
};

using ThreadTable =
    std::map<HANDLE, ThreadEntry, HandleOrder, SeamAllocator<std::pair<const HANDLE, ThreadEntry>>>;

// A handle the registry has been given but keeps outside the table, until the call that matches
// it comes. A handle value is never reused while the handle is open, and each of these is open
// until that call, so the value names the same thread until then.
struct LooseHandle {
  // Registrations refused while the registry was closed and not yet unregistered: the registry
  // closes the handle at that unregistration.
  uint32_t refused = 0;
  // Unregistrations by the thread itself that came before its creator's registration: the
  // registration, when it comes, is matched at once.
  uint32_t unregisteredEarly = 0;
};

using LooseHandles =
    std::map<HANDLE, LooseHandle, HandleOrder, SeamAllocator<std::pair<const HANDLE, LooseHandle>>>;

}  // namespace varok

#endif  // VAROK_SRC_THREADS_THREAD_TABLE_H
