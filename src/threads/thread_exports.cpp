// The registry's exports: each hands its call to the process-wide registry.
#include "threads/thread_registry.h"
#include "varok/exports.h"

namespace varok {

extern "C" {

VRK_API void ThreadStartup() { ProcessThreadRegistry().Startup(); }

VRK_API void ThreadCleanup() { ProcessThreadRegistry().Cleanup(); }

VRK_API void RegisterThreadHandle(HANDLE thread) { ProcessThreadRegistry().Register(thread); }

VRK_API void UnregisterThreadHandle(HANDLE thread, uint32_t threadId) {
  ProcessThreadRegistry().Unregister(thread, threadId);
}

}  // extern "C"
}  // namespace varok
