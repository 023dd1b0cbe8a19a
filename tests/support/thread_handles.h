// Threads with waitable handles for tests, the same way on Windows and Linux: a real
// CreateThread handle on Windows, the platform layer's thread handle on Linux. Also tells
// whether a handle is still open, and (on Linux, where the layer counts them) how many
// CloseHandle calls have failed, so that tests can see each handle closed exactly once.
#ifndef VAROK_TESTS_SUPPORT_THREAD_HANDLES_H
#define VAROK_TESTS_SUPPORT_THREAD_HANDLES_H

#include <cstdint>

#include "varok/config.h"

#if VRK_PLATFORM_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#else
#include "varok/platform_layer.h"
#endif

namespace varok_test {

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
inline uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }
// Waits without a time-out; true when the handle was signalled.
inline bool WaitFor(varok::HANDLE handle) { return ::WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0; }
inline bool CloseThreadHandle(varok::HANDLE handle) { return ::CloseHandle(handle) != 0; }
// A closed handle fails GetHandleInformation.
inline bool IsOpen(varok::HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}
// Windows keeps no count of failed closes.
constexpr bool kCountsHandles = false;
inline uint32_t OpenHandles() { return 0; }
inline uint32_t FailedCloses() { return 0; }

#else

inline varok::HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return varok::platform::StartThread(fn, arg, threadId);
}
inline uint32_t CurrentThreadId() { return varok::platform::GetCurrentThreadId(); }
inline bool WaitFor(varok::HANDLE handle) {
  return varok::platform::WaitForSingleObject(handle, varok::platform::kInfinite) == varok::platform::kWaitObject0;
}
inline bool CloseThreadHandle(varok::HANDLE handle) { return varok::platform::CloseHandle(handle) != 0; }
// The layer never reuses a handle value, and a wait on a closed one fails.
inline bool IsOpen(varok::HANDLE handle) {
  return varok::platform::WaitForSingleObject(handle, 0) != varok::platform::kWaitFailed;
}
constexpr bool kCountsHandles = true;
inline uint32_t OpenHandles() { return varok::platform::OpenHandleCount(); }
inline uint32_t FailedCloses() { return varok::platform::FailedCloseCount(); }

#endif

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_THREAD_HANDLES_H
