// The library's process-wide objects, in one translation unit so that their order is fixed. It
// stands above the subsystem folders, the one place that includes all of them, so that they
// depend one way only: platform <- frame <- values, strings, threads, formats.
//
// The objects are constructed in definition order when the module loads, before DllMain runs,
// and destroyed in reverse order after DllMain has seen the detach. Keep this order:
//   1. the thread registry's objects
//   2. the format registry
//   3. the task allocator
//   last: the module lifetime hook, which calls DllMain where no loader does.
// Guts reference counts are atomics inside each object and need no process-wide object, so a
// guts released during unload (the registry releases the entries still registered then) touches
// nothing that is gone.
#include "formats/format_registry.h"
#include "frame/dll_main.h"
#include "threads/thread_registry.h"

namespace varok {
namespace {

// Its members come up in the order StartupLock, RegistryLock, the handle table, IdleEvent.
ThreadRegistry threadRegistry;

// Destroying it releases the entries still registered at unload.
FormatRegistry formatRegistry;

// Holds the task allocator from load to unload; nothing uses it. The result of CoGetMalloc is
// not examined; only an allocator actually obtained is released.
class TaskAllocatorHold {
 public:
  TaskAllocatorHold() { platform::CoGetMalloc(1, &allocator_); }
  ~TaskAllocatorHold() {
    if (allocator_) allocator_->Release();
  }
  TaskAllocatorHold(const TaskAllocatorHold&) = delete;
  TaskAllocatorHold& operator=(const TaskAllocatorHold&) = delete;

 private:
  platform::IMalloc* allocator_ = nullptr;
};
TaskAllocatorHold taskAllocator;

platform::ModuleLifetime moduleLifetime(&DllMain);

}  // namespace

ThreadRegistry& ProcessThreadRegistry() { return threadRegistry; }
FormatRegistry& Formats() { return formatRegistry; }

}  // namespace varok
