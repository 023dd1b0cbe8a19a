// The platform layer on Windows: the real Win32 API and Microsoft run-time under the names that
// the library's code calls, plus the two helpers the POSIX layer also offers.
#ifndef VAROK_SRC_PLATFORM_WIN32_WIN32_PLATFORM_H
#define VAROK_SRC_PLATFORM_WIN32_WIN32_PLATFORM_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "varok/config.h"

namespace varok {
namespace platform {

using ::BOOL;
using ::CRITICAL_SECTION;
using ::DWORD;
using ::IMalloc;
using ::LONG;
using ::SYSTEMTIME;
using ::WORD;

using ::CloseHandle;
using ::CoGetMalloc;
using ::CreateEventA;
using ::DeleteCriticalSection;
using ::DuplicateHandle;
using ::EnterCriticalSection;
using ::GetCurrentProcess;
using ::GetCurrentThread;
using ::GetCurrentThreadId;
using ::GetLocalTime;
using ::GetThreadId;
using ::InitializeCriticalSection;
using ::LeaveCriticalSection;
using ::OutputDebugStringA;
using ::ResetEvent;
using ::ResumeThread;
using ::SetEvent;
using ::WaitForSingleObject;

using ::_stricmp;
using ::_strlwr;
using ::_strnicmp;
using ::_strupr;
using ::_vsnprintf;
using ::_wcsicmp;
using ::wcslen;
using ::wcstombs;

constexpr DWORD kInfinite = INFINITE;
constexpr DWORD kWaitObject0 = WAIT_OBJECT_0;
constexpr DWORD kWaitTimeout = WAIT_TIMEOUT;
constexpr DWORD kWaitFailed = WAIT_FAILED;
constexpr DWORD kResumeFailed = static_cast<DWORD>(-1);
constexpr DWORD kDuplicateSameAccess = DUPLICATE_SAME_ACCESS;
constexpr DWORD kDllProcessDetach = DLL_PROCESS_DETACH;
constexpr DWORD kDllProcessAttach = DLL_PROCESS_ATTACH;

using ModuleEntryPoint = BOOL(VRK_STDCALL*)(HANDLE module, DWORD reason, void* reserved);

// Whether `handle` is a pseudo-handle: GetCurrentProcess (-1), GetCurrentThread (-2) and the
// token ones of newer systems (-4 to -6). They name whatever process, thread or token uses
// them, are never opened or closed, and are the only negative values a handle takes.
inline bool IsPseudoHandle(HANDLE handle) {
  const intptr_t value = reinterpret_cast<intptr_t>(handle);
  return value < 0 && value >= -6;
}

// The Windows loader calls DllMain itself; nothing to do here.
class ModuleLifetime {
 public:
  explicit ModuleLifetime(ModuleEntryPoint) {}
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

// Start fn(arg) with CreateThread, running or (until ResumeThread) suspended; the handle is the
// real thread handle.
HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId);
HANDLE StartSuspendedThread(void (*fn)(void*), void* arg, uint32_t* threadId);

}  // namespace platform
}  // namespace varok

#endif  // VAROK_SRC_PLATFORM_WIN32_WIN32_PLATFORM_H
