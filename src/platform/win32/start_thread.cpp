// StartThread and StartSuspendedThread on Windows: CreateThread with a trampoline that adapts the
// portable signature.
#include <memory>
#include <new>

#include "platform/platform.h"

namespace varok {
namespace platform {
namespace {

// Hands a caller's function and argument to a new thread in a heap block, which the creator owns
// until CreateThread succeeds and the thread owns afterwards.
struct ThreadStart {
  void (*fn)(void*);
  void* arg;
};

DWORD WINAPI RunThread(LPVOID raw) {
  // Frees the block once fn returns; a suspended thread holds it until resumed.
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  start->fn(start->arg);
  return 0;
}

}  // namespace

namespace {

HANDLE StartThreadWithFlags(void (*fn)(void*), void* arg, uint32_t* threadId, DWORD flags) {
  auto* start = new (std::nothrow) ThreadStart{fn, arg};
  if (!start) return nullptr;
  DWORD id = 0;
  HANDLE thread = ::CreateThread(nullptr, 0, &RunThread, start, flags, &id);
  if (!thread) {
    // No thread exists to take the block, so it is freed here.
    delete start;
    return nullptr;
  }
  // The running thread may already have deleted start, so only locals are read; on failure
  // *threadId stays unwritten.
  if (threadId) *threadId = id;
  return thread;
}

}  // namespace

HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return StartThreadWithFlags(fn, arg, threadId, 0);
}

HANDLE StartSuspendedThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return StartThreadWithFlags(fn, arg, threadId, CREATE_SUSPENDED);
}

}  // namespace platform
}  // namespace varok
