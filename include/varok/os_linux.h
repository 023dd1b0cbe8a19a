// varok/os_linux.h: the system calls of the inline layer on Linux (varok/threads.h,
// varok/module.h): threads through the functions that libvarok.so exports for them
// (varok/platform_layer.h), modules through the C library's dlopen. varok/config.h selects it;
// varok/os_windows.h gives the same names over kernel32.
#ifndef VAROK_OS_LINUX_H
#define VAROK_OS_LINUX_H

#include <dlfcn.h>

#include "varok/platform_layer.h"

namespace varok {
namespace os {

// --- threads

// The function a new thread enters, in the platform's shape, which runs Run(argument).
template <void (*Run)(void*)>
void Entry(void* argument) {
  Run(argument);
}
using EntryFunction = void (*)(void*);

// Starts a thread at `entry` (an Entry<Run>) that does not run until Resume. Answers its handle,
// which the caller owns, and stores its id in *id; null when no thread can be started.
inline HANDLE StartSuspended(EntryFunction entry, void* argument, uint32_t* id) noexcept {
  return platform::StartSuspendedThread(entry, argument, id);
}

// Lets a thread from StartSuspended run; false when the handle names no thread suspended so.
inline bool Resume(HANDLE thread) noexcept { return platform::ResumeThread(thread) == 1; }

// The calling thread's id, as StartSuspended stores it and UnregisterThreadHandle takes it.
inline uint32_t CurrentThreadId() noexcept { return platform::GetCurrentThreadId(); }

// --- modules

// A loaded module (a shared library), null for none.
using ModuleHandle = void*;
// Any function of a module, before it is given its own type.
using AnyFunction = void (*)();

// Loads the module at `path` (a file name alone is looked for where the system looks: the run
// path, LD_LIBRARY_PATH, the system's folders), resolving every symbol now and keeping its own
// symbols to itself (RTLD_NOW | RTLD_LOCAL). Null when it cannot be loaded.
inline ModuleHandle LoadModule(const char* path) noexcept {
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

// The exported function `name` of `module`, or null.
inline AnyFunction FindFunction(ModuleHandle module, const char* name) noexcept {
  // dlsym answers an object pointer, which POSIX requires to convert to a function pointer.
  return reinterpret_cast<AnyFunction>(dlsym(module, name));
}

// Unloads the module (one load of it: the system unmaps it with its last); false on failure.
inline bool UnloadModule(ModuleHandle module) noexcept { return dlclose(module) == 0; }

}  // namespace os
}  // namespace varok

#endif  // VAROK_OS_LINUX_H
