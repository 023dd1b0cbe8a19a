// Threads with waitable handles for tests, the same way on Windows and Linux: a real
// CreateThread handle on Windows, the platform layer's thread handle on Linux. Also tells
// whether a handle is still open, how many handles are open (the layer's count on Linux, the
// process's thread handles on Windows) and, on Linux, how many CloseHandle calls failed, so that
// tests see each handle closed once.
#ifndef VAROK_TESTS_SUPPORT_THREAD_HANDLES_H
#define VAROK_TESTS_SUPPORT_THREAD_HANDLES_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/platform.h"  // windows.h on Windows, the layer's public part on Linux
#if !VRK_PLATFORM_WINDOWS
#include "platform/posix/layer_testing_hooks.h"  // the testing build's counts of handles
#endif

namespace varok_test {

inline uint32_t CurrentThreadId() { return varok::platform::GetCurrentThreadId(); }
// Waits without a time-out; true when the handle was signalled.
inline bool WaitFor(varok::HANDLE handle) {
  return varok::platform::WaitForSingleObject(handle, varok::platform::kInfinite) ==
         varok::platform::kWaitObject0;
}
inline bool CloseThreadHandle(varok::HANDLE handle) {
  return varok::platform::CloseHandle(handle) != 0;
}
// Lets a thread from StartSuspendedThread run.
inline void ResumeThread(varok::HANDLE thread) { varok::platform::ResumeThread(thread); }
// A new handle of what `handle` names, owned by the caller; null when none can be made.
inline varok::HANDLE Duplicate(varok::HANDLE handle) {
  const varok::HANDLE process = varok::platform::GetCurrentProcess();
  varok::HANDLE copy = nullptr;
  if (!varok::platform::DuplicateHandle(process, handle, process, &copy, 0, 0,
                                        varok::platform::kDuplicateSameAccess))
    return nullptr;
  return copy;
}

#if VRK_PLATFORM_WINDOWS

namespace detail {
struct ThreadStart {
  void (*fn)(void*);
  void* arg;
};
inline DWORD WINAPI RunThread(LPVOID raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  start->fn(start->arg);
  return 0;
}
}  // namespace detail

namespace detail {
inline varok::HANDLE CreateThreadWith(void (*fn)(void*), void* arg, uint32_t* threadId,
                                      DWORD flags) {
  auto* start = new ThreadStart{fn, arg};
  DWORD id = 0;
  HANDLE thread = ::CreateThread(nullptr, 0, &RunThread, start, flags, &id);
  if (!thread) delete start;
  *threadId = id;
  return thread;
}
}  // namespace detail

// Starts fn(arg), running or (until ResumeThread) suspended; answers the thread's handle (owned
// by the caller) and stores its id.
inline varok::HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return detail::CreateThreadWith(fn, arg, threadId, 0);
}
inline varok::HANDLE StartSuspendedThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return detail::CreateThreadWith(fn, arg, threadId, CREATE_SUSPENDED);
}
// A closed handle fails GetHandleInformation. Windows reuses handle values at once, so a value
// that is valid again must also still name the same thread to count as the same handle.
inline bool IsOpen(varok::HANDLE handle, uint32_t threadId) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0 && ::GetThreadId(handle) == threadId;
}
namespace detail {
// One entry of ntdll's system handle list (SystemHandleInformation, class 16).
struct SystemHandleEntry {
  ULONG ownerProcessId;
  BYTE objectType;
  BYTE flags;
  USHORT value;
  PVOID object;
  ULONG access;
};
using QuerySystemInformation = LONG(NTAPI*)(ULONG infoClass, PVOID buffer, ULONG size,
                                            PULONG needed);

// The thread handles of this process in the system's handle list. Threads only, because the
// run-time opens and keeps handles of other kinds now and then (winpthreads' events); and from
// this list, because Wine answers GetProcessHandleCount with 0.
inline uint32_t ListedThreadHandlesOfThisProcess() {
  auto query = reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return 0;
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
  // A handle of the calling thread tells which object type number threads have.
  HANDLE probe = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &probe, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  std::vector<ULONG_PTR> buffer(1 << 16);  // pointer-aligned
  LONG status;
  while ((status = query(kSystemHandleInformation, buffer.data(),
                         static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), nullptr)) ==
         kInfoLengthMismatch)
    buffer.resize(buffer.size() * 2);
  const ULONG listed = status == 0 ? *reinterpret_cast<const ULONG*>(buffer.data()) : 0;
  const auto* entries = reinterpret_cast<const SystemHandleEntry*>(buffer.data() + 1);
  const DWORD self = ::GetCurrentProcessId();
  int threadType = -1;
  for (ULONG i = 0; i < listed; ++i)
    if (entries[i].ownerProcessId == self && entries[i].value == reinterpret_cast<ULONG_PTR>(probe))
      threadType = entries[i].objectType;
  if (threadType < 0) {
    std::fprintf(stderr, "the system handle list shows no thread handle of this process\n");
    std::abort();  // a count of 0 every time would make every handle check pass
  }
  uint32_t count = 0;
  for (ULONG i = 0; i < listed; ++i)
    count += entries[i].ownerProcessId == self && entries[i].objectType == threadType ? 1 : 0;
  ::CloseHandle(probe);
  return count - 1;  // without the probe
}
}  // namespace detail

// The number of thread handles the process holds. Windows keeps no count of failed closes (one
// that closes another thread handle's reused value shows in this number instead).
inline uint32_t OpenHandles() { return detail::ListedThreadHandlesOfThisProcess(); }
inline uint32_t FailedCloses() { return 0; }
// Windows hands the value of a closed handle out again by itself, and the id of a thread that has
// ended and whose last handle is closed.
inline void ReuseHandleValues(bool) {}
inline void ReuseThreadIds(bool) {}

#else

inline varok::HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return varok::platform::StartThread(fn, arg, threadId);
}
inline varok::HANDLE StartSuspendedThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return varok::platform::StartSuspendedThread(fn, arg, threadId);
}
// The layer never reuses a handle value, and a wait on a closed one fails.
inline bool IsOpen(varok::HANDLE handle, uint32_t /*threadId*/) {
  return varok::platform::WaitForSingleObject(handle, 0) != varok::platform::kWaitFailed;
}
inline uint32_t OpenHandles() { return vrk_testing_OpenHandles(); }
inline uint32_t FailedCloses() { return vrk_testing_FailedCloses(); }
// Switches the layer to Windows' way: a new handle may take the value of a closed one.
inline void ReuseHandleValues(bool reuse) { vrk_testing_ReuseHandleValues(reuse ? 1 : 0); }
// And a new thread may take the id of a thread that has ended and whose last handle is closed.
inline void ReuseThreadIds(bool reuse) { vrk_testing_ReuseThreadIds(reuse ? 1 : 0); }

#endif

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_THREAD_HANDLES_H
