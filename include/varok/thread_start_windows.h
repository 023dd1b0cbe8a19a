// varok/thread_start_windows.h: the portable thread start of varok/threads.h on Windows, over
// kernel32's own thread functions. varok/config.h selects it; varok/thread_start_linux.h gives
// the same names over the library's platform layer.
//
// The three functions are declared here exactly as <windows.h> declares them (the same types,
// calling convention and import), so that a module may include <windows.h> before or after this
// header, and a module without the Windows headers (a freestanding one) needs none.
#ifndef VAROK_THREAD_START_WINDOWS_H
#define VAROK_THREAD_START_WINDOWS_H

#include "varok/config.h"

struct _SECURITY_ATTRIBUTES;  // the SDK's own name of the type behind LPSECURITY_ATTRIBUTES

namespace varok {
namespace thread_start {
namespace win32 {

#if VRK_TARGET_32BIT
using SizeT = unsigned long;  // SIZE_T (ULONG_PTR)
#else
using SizeT = unsigned long long;
#endif
using ThreadRoutine = unsigned long(__stdcall*)(void*);  // LPTHREAD_START_ROUTINE
constexpr unsigned long kCreateSuspended = 0x4;          // CREATE_SUSPENDED
constexpr unsigned long kResumeFailed = 0xFFFFFFFFu;     // (DWORD)-1

extern "C" {
__declspec(dllimport) void* __stdcall CreateThread(::_SECURITY_ATTRIBUTES* attributes,
                                                   SizeT stackSize, ThreadRoutine start,
                                                   void* parameter, unsigned long flags,
                                                   unsigned long* threadId);
__declspec(dllimport) unsigned long __stdcall ResumeThread(void* thread);
__declspec(dllimport) unsigned long __stdcall GetCurrentThreadId();
}

}  // namespace win32

// The function a new thread enters, in the platform's shape, which runs Run(argument).
template <void (*Run)(void*)>
unsigned long __stdcall Entry(void* argument) {
  Run(argument);
  return 0;
}
using EntryFunction = win32::ThreadRoutine;

// Starts a thread at `entry` (an Entry<Run>) that does not run until Resume. Answers its handle,
// which the caller owns, and stores its id in *id; null when no thread can be started.
inline HANDLE StartSuspended(EntryFunction entry, void* argument, uint32_t* id) noexcept {
  unsigned long threadId = 0;
  HANDLE thread =
      win32::CreateThread(nullptr, 0, entry, argument, win32::kCreateSuspended, &threadId);
  *id = static_cast<uint32_t>(threadId);
  return thread;
}

// Lets a thread from StartSuspended run; false when the handle names no thread suspended so.
inline bool Resume(HANDLE thread) noexcept { return win32::ResumeThread(thread) == 1; }

// The calling thread's id, as StartSuspended stores it and UnregisterThreadHandle takes it.
inline uint32_t CurrentThreadId() noexcept {
  return static_cast<uint32_t>(win32::GetCurrentThreadId());
}

}  // namespace thread_start
}  // namespace varok

#endif  // VAROK_THREAD_START_WINDOWS_H
