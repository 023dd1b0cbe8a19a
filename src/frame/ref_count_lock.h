// RefCountLock: the one critical section behind every guts reference count in the process.
// It is held only to change one count by one and read the result; no other lock is ever taken
// while it is held, so it takes part in no lock-order cycle.
#ifndef VAROK_SRC_FRAME_REF_COUNT_LOCK_H
#define VAROK_SRC_FRAME_REF_COUNT_LOCK_H

#include <cstdint>

#include "platform/platform.h"

namespace varok {

// The process-wide lock, constructed during load (src/process_objects.cpp).
platform::CriticalSection& RefCountLock();

// Adds one to `count` under RefCountLock and answers the new count.
inline int32_t CountUp(int32_t& count) {
  platform::CriticalSectionGuard guard(RefCountLock());
  return ++count;
}

// Subtracts one from `count` under RefCountLock and answers the new count.
inline int32_t CountDown(int32_t& count) {
  platform::CriticalSectionGuard guard(RefCountLock());
  return --count;
}

}  // namespace varok

#endif  // VAROK_SRC_FRAME_REF_COUNT_LOCK_H
