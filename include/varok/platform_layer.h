// varok/platform_layer.h: the public part of the library's own platform layer on Linux.
//
// On Windows the library runs on the Win32 API and these functions do not exist: use
// CreateThread (with CREATE_SUSPENDED, then ResumeThread), WaitForSingleObject and CloseHandle
// there. On Linux, libvarok.so exports them so that client modules can start threads whose
// handles the thread registry can wait for.
#ifndef VAROK_PLATFORM_LAYER_H
#define VAROK_PLATFORM_LAYER_H

#include "varok/config.h"

namespace varok {
namespace platform {

using DWORD = uint32_t;
using BOOL = int;

// Win32's INFINITE, WAIT_OBJECT_0, WAIT_TIMEOUT and WAIT_FAILED, under names that are no macros.
constexpr DWORD kInfinite = 0xFFFFFFFFu;
constexpr DWORD kWaitObject0 = 0;
constexpr DWORD kWaitTimeout = 258;
constexpr DWORD kWaitFailed = 0xFFFFFFFFu;

// Starts fn(arg) on a new thread. Answers a handle that becomes signalled when fn has returned
// (the caller owns it: CloseHandle it, or hand it to RegisterThreadHandle), and stores the new
// thread's id in *threadId when threadId is not null. Null when the thread cannot be started.
VRK_API HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId);

// As StartThread, but fn does not begin until ResumeThread: the creator can hand the handle to
// RegisterThreadHandle (and to the thread) first, as with CreateThread's CREATE_SUSPENDED.
// Closing the handle of a thread still suspended leaves it suspended for good.
VRK_API HANDLE StartSuspendedThread(void (*fn)(void*), void* arg, uint32_t* threadId);

// Lets a thread from StartSuspendedThread run. Answers the suspend count it had: 1 the first
// time, 0 once it runs, kResumeFailed for a handle that is not an open thread handle.
constexpr DWORD kResumeFailed = 0xFFFFFFFFu;
VRK_API DWORD ResumeThread(HANDLE thread);

// Waits until the handle (an event or a thread) is signalled or `milliseconds` pass (kInfinite:
// no limit; 0: a poll). kWaitObject0, kWaitTimeout, or kWaitFailed for a closed or unknown handle.
VRK_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Closes a handle. FALSE for a handle that is closed already or was never opened (handle values
// are never reused, so a second close is always caught). A thread runs on when its handle closes.
VRK_API BOOL CloseHandle(HANDLE handle);

// A non-zero id of the calling thread, unique within the process.
VRK_API DWORD GetCurrentThreadId();

}  // namespace platform
}  // namespace varok

#endif  // VAROK_PLATFORM_LAYER_H
