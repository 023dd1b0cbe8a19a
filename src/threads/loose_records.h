// The registry's records outside its table: refused registrations, whose handles it holds until
// their unregistration, and self-unregistrations that came before their registration. Each
// record holds an open handle of its thread, so that the thread, and with it its id and the
// handle's value, cannot be reused while the record exists; a record ends when its match comes
// or once its thread has ended.
#ifndef VAROK_SRC_THREADS_LOOSE_RECORDS_H
#define VAROK_SRC_THREADS_LOOSE_RECORDS_H

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "frame/allocation.h"
#include "threads/thread_table.h"
#include "varok/config.h"

namespace varok {

// A registration refused while the registry was closed, by the handle it was given (the
// registry's from then on): closed at its unregistration, or once its thread has ended.
struct RefusedHandle {
  uint32_t threadId = 0;  // as ThreadEntry::threadId
  // Refused registrations of this handle not yet unregistered.
  uint32_t registrations = 0;
};

using RefusedHandles = std::map<HANDLE, RefusedHandle, HandleOrder,
                                SeamAllocator<std::pair<const HANDLE, RefusedHandle>>>;

// Self-unregistrations of one thread that came before its creator's registration, by the
// thread's id. `own` is the registry's own handle of the thread, made by the thread itself: it
// lets the registry tell when the thread has ended, and keeps the id from naming another thread
// while the record exists. A registration of a handle that names this thread is matched at once.
struct EarlyUnregistration {
  HANDLE own = nullptr;
  uint32_t unregistrations = 0;
};

using EarlyUnregistrations =
    std::map<uint32_t, EarlyUnregistration, std::less<uint32_t>,
             SeamAllocator<std::pair<const uint32_t, EarlyUnregistration>>>;

}  // namespace varok

#endif  // VAROK_SRC_THREADS_LOOSE_RECORDS_H
