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

// One registered handle. The registry holds the handle open while the entry exists, so its value
// names the same thread until the registry closes it.
struct ThreadEntry {
  // The id of the thread the handle named when it was registered; 0 when the handle did not say
  // (no thread handle, or one without the right to ask), which then matches any id.
  uint32_t threadId = 0;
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

}  // namespace varok

#endif  // VAROK_SRC_THREADS_THREAD_TABLE_H
