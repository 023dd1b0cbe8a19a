// varok/os_windows.h: the system calls of the inline layer on Windows (varok/threads.h,
// varok/module.h), over kernel32's own functions. varok/config.h selects it; varok/os_linux.h
// gives the same names over the library's platform layer and the C library.
//
// The kernel32 functions are declared here exactly as <windows.h> declares them (the same types,
// with STRICT handle types as it has by default, calling convention and import), so that a module
// may include <windows.h> before or after this header, and a module without the Windows headers
// (a freestanding one) needs none.
#ifndef VAROK_OS_WINDOWS_H
#define VAROK_OS_WINDOWS_H

#include "varok/config.h"

struct _SECURITY_ATTRIBUTES;  // the SDK's own names of the types behind LPSECURITY_ATTRIBUTES
struct HINSTANCE__;           // and HMODULE

namespace varok {
namespace os {
namespace win32 {

#if VRK_TARGET_32BIT
using SizeT = unsigned long;  // SIZE_T (ULONG_PTR)
using IntPtr = int;           // INT_PTR
#else
using SizeT = unsigned long long;
using IntPtr = long long;
#endif
using ThreadRoutine = unsigned long(__stdcall*)(void*);  // LPTHREAD_START_ROUTINE
using FarProc = IntPtr(__stdcall*)();                    // FARPROC
constexpr unsigned long kCreateSuspended = 0x4;          // CREATE_SUSPENDED

extern "C" {
__declspec(dllimport) void* __stdcall CreateThread(::_SECURITY_ATTRIBUTES* attributes,
                                                   SizeT stackSize, ThreadRoutine start,
                                                   void* parameter, unsigned long flags,
                                                   unsigned long* threadId);
__declspec(dllimport) unsigned long __stdcall ResumeThread(void* thread);
__declspec(dllimport) unsigned long __stdcall GetCurrentThreadId();
__declspec(dllimport)::HINSTANCE__* __stdcall LoadLibraryA(const char* fileName);
__declspec(dllimport) FarProc __stdcall GetProcAddress(::HINSTANCE__* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(::HINSTANCE__* module);
}

}  // namespace win32

// --- threads

// The function a new thread enters, in the platform's shape, which runs Run(argument).
template <void (*Run)(void*)>
unsigned long __stdcall Entry(void* argument) {
  Run(argument);
  return 0;
}
using EntryFunction = win32::ThreadRoutine;

// Starts a thread at `entry` (an Entry<Run>) that does not run until Resume. Answers its handle,
// which the caller owns, and stores its id in *id; null when no thread can be started.
inline HANDLE StartSuspended(EntryFunction entry, void* argument, uint32_t* id) noexcept {
  unsigned long threadId = 0;
  HANDLE thread =
      win32::CreateThread(nullptr, 0, entry, argument, win32::kCreateSuspended, &threadId);
  *id = static_cast<uint32_t>(threadId);
  return thread;
}

// Lets a thread from StartSuspended run; false when the handle names no thread suspended so.
inline bool Resume(HANDLE thread) noexcept { return win32::ResumeThread(thread) == 1; }

// The calling thread's id, as StartSuspended stores it and UnregisterThreadHandle takes it.
inline uint32_t CurrentThreadId() noexcept {
  return static_cast<uint32_t>(win32::GetCurrentThreadId());
}

// --- modules

// A loaded module (a DLL), null for none.
using ModuleHandle = ::HINSTANCE__*;
// Any function of a module, before it is given its own type.
using AnyFunction = void (*)();

// Loads the module at `path` (a file name alone is looked for where Windows looks: the
// program's folder first). Null when it cannot be loaded.
inline ModuleHandle LoadModule(const char* path) noexcept { return win32::LoadLibraryA(path); }

// The exported function `name` of `module`, or null.
inline AnyFunction FindFunction(ModuleHandle module, const char* name) noexcept {
  return reinterpret_cast<AnyFunction>(win32::GetProcAddress(module, name));
}

// Unloads the module (one load of it: Windows unmaps it with its last); false on failure.
inline bool UnloadModule(ModuleHandle module) noexcept { return win32::FreeLibrary(module) != 0; }

}  // namespace os
}  // namespace varok

#endif  // VAROK_OS_WINDOWS_H
