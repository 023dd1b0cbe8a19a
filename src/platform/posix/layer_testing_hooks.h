// Hooks on the platform layer that only the test build of the library (varok_testing) exports,
// as the allocation hooks of frame/testing_hooks.h are: the layer's counts of its own objects and
// the switch of its debug output. Linux only; on Windows the library runs on the Win32 API.
#ifndef VAROK_SRC_PLATFORM_POSIX_LAYER_TESTING_HOOKS_H
#define VAROK_SRC_PLATFORM_POSIX_LAYER_TESTING_HOOKS_H

#include <cstdint>

#include "varok/config.h"

extern "C" {

// Handles opened and not yet closed, and CloseHandle calls that failed: for tests that check a
// handle is closed exactly once.
VRK_API uint32_t vrk_testing_OpenHandles();
VRK_API uint32_t vrk_testing_FailedCloses();
// Non-zero: new handles take the values of closed ones again, the value closed last first, as on
// Windows; 0 (the default): every handle value is new.
VRK_API void vrk_testing_ReuseHandleValues(int reuse);
// Non-zero: a new thread takes the id of a thread that has ended and whose last handle is closed,
// the id freed last first, as on Windows; 0 (the default): every thread id is new.
VRK_API void vrk_testing_ReuseThreadIds(int reuse);

// Live critical sections and task allocator references, for tests of load and unload.
VRK_API uint32_t vrk_testing_LiveCriticalSections();
VRK_API uint32_t vrk_testing_TaskAllocatorReferences();

// Where the layer's OutputDebugStringA writes (standard error by default); answers the previous
// sink. Null restores the default.
using vrk_testing_DebugOutputSink = void (*)(const char* text);
VRK_API vrk_testing_DebugOutputSink
vrk_testing_SetDebugOutputSink(vrk_testing_DebugOutputSink sink);

}  // extern "C"

#endif  // VAROK_SRC_PLATFORM_POSIX_LAYER_TESTING_HOOKS_H
