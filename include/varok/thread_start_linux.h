// varok/thread_start_linux.h: the portable thread start of varok/threads.h on Linux, over the
// functions that libvarok.so exports for it (varok/platform_layer.h). varok/config.h selects it;
// varok/thread_start_windows.h gives the same names over Win32.
#ifndef VAROK_THREAD_START_LINUX_H
#define VAROK_THREAD_START_LINUX_H

#include "varok/platform_layer.h"

namespace varok {
namespace thread_start {

// The function a new thread enters, in the platform's shape, which runs Run(argument).
template <void (*Run)(void*)>
void Entry(void* argument) {
  Run(argument);
}
using EntryFunction = void (*)(void*);

// Starts a thread at `entry` (an Entry<Run>) that does not run until Resume. Answers its handle,
// which the caller owns, and stores its id in *id; null when no thread can be started.
inline HANDLE StartSuspended(EntryFunction entry, void* argument, uint32_t* id) noexcept {
  return platform::StartSuspendedThread(entry, argument, id);
}

// Lets a thread from StartSuspended run; false when the handle names no thread suspended so.
inline bool Resume(HANDLE thread) noexcept { return platform::ResumeThread(thread) == 1; }

// The calling thread's id, as StartSuspended stores it and UnregisterThreadHandle takes it.
inline uint32_t CurrentThreadId() noexcept { return platform::GetCurrentThreadId(); }

}  // namespace thread_start
}  // namespace varok

#endif  // VAROK_THREAD_START_LINUX_H
