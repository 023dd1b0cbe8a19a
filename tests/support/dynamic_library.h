// Loading a shared library at run time, the same way on Windows and Linux (for tests that load
// and unload the library or inspect its exports).
#ifndef VAROK_TESTS_SUPPORT_DYNAMIC_LIBRARY_H
#define VAROK_TESTS_SUPPORT_DYNAMIC_LIBRARY_H

#include "varok/config.h"

#if VRK_PLATFORM_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace varok_test {

inline void* OpenLibrary(const char* path) {
#if VRK_PLATFORM_WINDOWS
  return reinterpret_cast<void*>(LoadLibraryA(path));
#else
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

inline void* FindSymbol(void* library, const char* name) {
#if VRK_PLATFORM_WINDOWS
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  return dlsym(library, name);
#endif
}

inline bool CloseLibrary(void* library) {
#if VRK_PLATFORM_WINDOWS
  return FreeLibrary(static_cast<HMODULE>(library)) != 0;
#else
  return dlclose(library) == 0;
#endif
}

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_DYNAMIC_LIBRARY_H
