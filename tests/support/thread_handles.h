// Threads with waitable handles for tests, the same way on Windows and Linux: a real
// CreateThread handle on Windows, the platform layer's thread handle on Linux. Also tells
// whether a handle is still open, and (on Linux, where the layer counts them) how many handles
// are open and how many CloseHandle calls failed, so that tests see each handle closed once.
#ifndef VAROK_TESTS_SUPPORT_THREAD_HANDLES_H
#define VAROK_TESTS_SUPPORT_THREAD_HANDLES_H

#include <cstdint>
#include <memory>

#include "platform/platform.h"  // windows.h on Windows, the layer's public part on Linux
#if !VRK_PLATFORM_WINDOWS
#include "platform/posix/layer_testing_hooks.h"  // the testing build's counts of handles
#endif

namespace varok_test {

inline uint32_t CurrentThreadId() { return varok::platform::GetCurrentThreadId(); }
// Waits without a time-out; true when the handle was signalled.
inline bool WaitFor(varok::HANDLE handle) {
  return varok::platform::WaitForSingleObject(handle, varok::platform::kInfinite) == varok::platform::kWaitObject0;
}
inline bool CloseThreadHandle(varok::HANDLE handle) { return varok::platform::CloseHandle(handle) != 0; }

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

// Starts fn(arg); answers the thread's handle (owned by the caller) and stores its id.
inline varok::HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  auto* start = new detail::ThreadStart{fn, arg};
  DWORD id = 0;
  HANDLE thread = ::CreateThread(nullptr, 0, &detail::RunThread, start, 0, &id);
  if (!thread) delete start;
  *threadId = id;
  return thread;
}
// A closed handle fails GetHandleInformation. Windows reuses handle values at once, so a value
// that is valid again must also still name the same thread to count as the same handle.
inline bool IsOpen(varok::HANDLE handle, uint32_t threadId) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0 && ::GetThreadId(handle) == threadId;
}
// Windows keeps no count of open handles or failed closes.
constexpr bool kCountsHandles = false;
inline uint32_t OpenHandles() { return 0; }
inline uint32_t FailedCloses() { return 0; }

#else

inline varok::HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return varok::platform::StartThread(fn, arg, threadId);
}
// The layer never reuses a handle value, and a wait on a closed one fails.
inline bool IsOpen(varok::HANDLE handle, uint32_t /*threadId*/) {
  return varok::platform::WaitForSingleObject(handle, 0) != varok::platform::kWaitFailed;
}
constexpr bool kCountsHandles = true;
inline uint32_t OpenHandles() { return vrk_testing_OpenHandles(); }
inline uint32_t FailedCloses() { return vrk_testing_FailedCloses(); }

#endif

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_THREAD_HANDLES_H
