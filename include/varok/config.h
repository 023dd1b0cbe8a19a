// varok/config.h: the one public header that knows which platform it is built for.
//
// It fixes the three things that differ between Windows and Linux and that client modules must
// agree on with the library: the calling convention of interface methods, the UTF-16 code unit
// type, and how the exported functions are declared.
#ifndef VAROK_CONFIG_H
#define VAROK_CONFIG_H

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VRK_PLATFORM_WINDOWS 1
#else
#define VRK_PLATFORM_WINDOWS 0
#endif

#if defined(__i386__) || defined(_M_IX86)
#define VRK_TARGET_32BIT 1
#else
#define VRK_TARGET_32BIT 0
#endif

// Interface methods use COM's convention on Windows and the default member convention elsewhere.
#if VRK_PLATFORM_WINDOWS
#define VRK_STDCALL __stdcall
#else
#define VRK_STDCALL
#endif

// VRK_API marks the library's exported functions.
//  - building the library: visible (the .def file names the exports on Windows);
//  - linking the internal static library (tests only): nothing;
//  - client modules: imported from varok.dll on Windows, plain declarations elsewhere.
#if defined(VAROK_BUILDING_LIBRARY)
#if VRK_PLATFORM_WINDOWS
#define VRK_API
#else
#define VRK_API __attribute__((visibility("default")))
#endif
#elif defined(VAROK_STATIC) || !VRK_PLATFORM_WINDOWS
#define VRK_API
#else
#define VRK_API __declspec(dllimport)
#endif

namespace varok {

// One UTF-16 code unit.
#if VRK_PLATFORM_WINDOWS
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif
static_assert(sizeof(WideChar) == 2, "WideChar must be a 16-bit code unit");

// Opaque, pointer-sized handle of a waitable object (a thread handle for the registry).
using HANDLE = void*;

}  // namespace varok

#endif  // VAROK_CONFIG_H
