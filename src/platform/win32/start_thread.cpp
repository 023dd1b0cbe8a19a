// StartThread on Windows: CreateThread with a trampoline that adapts the portable signature.
#include <memory>
#include <new>

#include "platform/platform.h"

namespace varok {
namespace platform {
namespace {

struct ThreadStart {
  void (*fn)(void*);
  void* arg;
};

DWORD WINAPI RunThread(LPVOID raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  start->fn(start->arg);
  return 0;
}

}  // namespace

HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  auto* start = new (std::nothrow) ThreadStart{fn, arg};
  if (!start) return nullptr;
  DWORD id = 0;
  HANDLE thread = ::CreateThread(nullptr, 0, &RunThread, start, 0, &id);
  if (!thread) {
    delete start;
    return nullptr;
  }
  if (threadId) *threadId = id;
  return thread;
}

}  // namespace platform
}  // namespace varok
