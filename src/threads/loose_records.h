// The registry's records outside its table: refused registrations, whose handles it holds until
// their unregistration, and self-unregistrations that came before their registration. Each
// record holds an open handle of its thread, so that the thread, and with it its id and the
// handle's value, cannot be reused while the record exists. A refused record ends only with its
// match; an early one with its match, or once its thread has ended and the handle it named is
// closed, when no registration can match it any more.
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
// registry's from then on): closed at its unregistration and only then, whether or not its thread
// has ended, since until that unregistration comes the value must go on naming that thread.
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
// `named` is the handle the thread passed, its creator's: while it still names the thread, the
// creator holds it and may register it yet, so the record stays even after the thread's end.
struct EarlyUnregistration {
  HANDLE own = nullptr;
  HANDLE named = nullptr;  // not the registry's: only asked which thread it names
  uint32_t unregistrations = 0;
};

using EarlyUnregistrations =
    std::map<uint32_t, EarlyUnregistration, std::less<uint32_t>,
             SeamAllocator<std::pair<const uint32_t, EarlyUnregistration>>>;

}  // namespace varok

#endif  // VAROK_SRC_THREADS_LOOSE_RECORDS_H
