// varok/config.h: the one public header that knows which platform and compiler it is built for.
//
// It fixes what differs between Windows and Linux, and between compilers, and that client modules
// must agree on with the library: the C++ ABI's forms of the interface declarations, the calling
// convention of interface methods, the UTF-16 code unit type, and how the exported functions are
// declared. It compiles as C too, for the C face (varok/varok.h), which takes the same platform
// knowledge from here.
#ifndef VAROK_CONFIG_H
#define VAROK_CONFIG_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#endif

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

// The C++ ABI between modules: on Windows it is MSVC's, the platform's own; elsewhere the Itanium
// ABI that every compiler there shares. VRK_MSVC_ABI is 1 for a compiler that itself follows
// MSVC's ABI (MSVC, clang-cl, clang --target=*-windows-msvc). A compiler of the Itanium ABI on
// Windows (mingw-w64 g++, clang for MinGW) reaches the same calls through the declarations that
// VRK_VALUE_SLOTS_BY_IMAGE selects in guts.h.
#if defined(_MSC_VER)
#define VRK_MSVC_ABI 1
#else
#define VRK_MSVC_ABI 0
#endif

// Where a slot passes or answers a VarData (the sequence's GetAt and SetAt) the two ABIs differ:
// MSVC hands a by-value VarData to the callee, which destroys it (x86: the object itself in the
// argument area; x64: the address of the caller's copy), and passes the result address after
// `this`; Itanium compilers pass the address of a temporary that the caller destroys, and the
// result address before `this`. With VRK_VALUE_SLOTS_BY_IMAGE the slots are declared over
// VarDataImage, a trivially copyable 12-byte image that such a compiler passes exactly as MSVC
// passes the VarData, and an explicit result address after `this`; inline members keep the calls
// `seq->GetAt(i)` and `seq->SetAt(i, value)`.
#if VRK_PLATFORM_WINDOWS && !VRK_MSVC_ABI
#define VRK_VALUE_SLOTS_BY_IMAGE 1
#else
#define VRK_VALUE_SLOTS_BY_IMAGE 0
#endif

// VRK_SLOT_ORDER(first, second): two virtual overloads of one name, `first` in the lower slot.
// MSVC groups the overloads of one name and lays them out in reverse order of declaration, so
// for it they are declared the other way round; every other compiler keeps declaration order.
#if VRK_MSVC_ABI
#define VRK_SLOT_ORDER(first, second) \
  second;                             \
  first
#else
#define VRK_SLOT_ORDER(first, second) \
  first;                              \
  second
#endif

// What the inline code does where it would raise a standard exception: raise it, or, in a module
// built without exceptions (a freestanding one), stop the program at that point.
#if defined(__cpp_exceptions) || defined(_CPPUNWIND) || !(defined(__GNUC__) || defined(__clang__))
#define VRK_RAISE(error) throw error
#else
#define VRK_RAISE(error) __builtin_trap()
#endif

// VRK_CLAIM_FOR_COUNT(guts): a hint, before a count change through the object's table, to fetch
// the object's first cache line for writing. A count change reads the table pointer and then
// changes the count, which lies on the same line: with the line taken by another core's count
// change, the read would fetch it shared and the change fetch it again; asked for writing first,
// it comes once. x86's PREFETCHW; processors without it of their own (Intel's before Broadwell)
// run its encoding as a no-op. Nothing on other processors. Only a hint: no answer depends on it.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define VRK_CLAIM_FOR_COUNT(guts) __asm__ volatile("prefetchw %0" : : "m"(*(const char*)(guts)))
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
#define VRK_CLAIM_FOR_COUNT(guts) _m_prefetchw((const void*)(guts))
#ifdef __cplusplus
extern "C" void _m_prefetchw(volatile const void*);
#else
void _m_prefetchw(volatile const void*);
#endif
#pragma intrinsic(_m_prefetchw)
#else
#define VRK_CLAIM_FOR_COUNT(guts) ((void)0)
#endif

// One UTF-16 code unit, as the C face (varok/varok.h) names it: wchar_t on Windows; elsewhere
// char16_t in C++ and its C11 equal, uint16_t, in C (so that u"..." literals fit where the
// compiler has them). C++ code has varok::WideChar, the same type.
#if VRK_PLATFORM_WINDOWS
#define VRK_WIDE_CHAR wchar_t
#elif defined(__cplusplus)
#define VRK_WIDE_CHAR char16_t
#else
#define VRK_WIDE_CHAR uint16_t
#endif

// Whether the library exports the thread functions of its own platform layer
// (varok/platform_layer.h, and their C names): on Linux; on Windows, Win32's own serve instead.
#define VRK_EXPORTS_PLATFORM_LAYER (!VRK_PLATFORM_WINDOWS)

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

// VRK_MODULE_EXPORT marks a function that a client module (a plug-in) exports for its host to
// find by name (varok::Module::Find): dllexport on Windows, default visibility elsewhere, so that
// a plug-in built with hidden visibility exports these functions and nothing else.
#if VRK_PLATFORM_WINDOWS
#define VRK_MODULE_EXPORT __declspec(dllexport)
#else
#define VRK_MODULE_EXPORT __attribute__((visibility("default")))
#endif

// The header of the few system calls that the inline layer makes in a client module (start a
// thread suspended, let it run, the caller's id: varok/threads.h; load a module, find a function
// in it, unload it: varok/module.h): kernel32's own functions on Windows, the library's platform
// layer and the C library's elsewhere. Both give the same names in varok::os, so that code over
// them is the same on every platform.
#if VRK_PLATFORM_WINDOWS
#define VRK_OS_HEADER "varok/os_windows.h"
#else
#define VRK_OS_HEADER "varok/os_linux.h"
#endif

// The forms in which C declares the slots that C++ declares with a VarData result or argument (the
// sequence's GetAt and SetAt), where a C compiler must spell out what the C++ ABI does by itself:
//   VRK_C_SLOTS_MSVC              Windows, both targets: the result address comes after `this` and
//                                 is answered; the argument is the value itself (x86: its 12 bytes
//                                 in the argument area; x64: the address of the caller's copy, as
//                                 the C ABI passes a 12-byte structure), whose reference the
//                                 callee takes over.
//   VRK_C_SLOTS_ITANIUM_RETURNED  32-bit Linux: the result address comes before `this` and the
//                                 callee pops it, exactly as for a C function answering a
//                                 structure; the argument is the address of a temporary that the
//                                 caller destroys.
//   VRK_C_SLOTS_ITANIUM_ADDRESS   64-bit Linux: the result address is the first argument, before
//                                 `this`, and is answered; the argument as above. Written out as
//                                 an address: a C function answering the structure is called the
//                                 same way only because its payload is unaligned (SysV's MEMORY
//                                 class), not as a rule of the ABI for 12-byte structures.
#define VRK_C_SLOTS_MSVC 1
#define VRK_C_SLOTS_ITANIUM_RETURNED 2
#define VRK_C_SLOTS_ITANIUM_ADDRESS 3
#if VRK_PLATFORM_WINDOWS
#define VRK_C_SLOT_FORM VRK_C_SLOTS_MSVC
#elif VRK_TARGET_32BIT
#define VRK_C_SLOT_FORM VRK_C_SLOTS_ITANIUM_RETURNED
#else
#define VRK_C_SLOT_FORM VRK_C_SLOTS_ITANIUM_ADDRESS
#endif

// AString's one slot, CStr, is a plain member function: thiscall on 32-bit Windows (`this` in ECX,
// nothing on the stack). A C compiler declares it as fastcall, which passes its one pointer
// argument in ECX and leaves the stack alike; every C compiler there accepts fastcall on a free
// function. Elsewhere the default convention of member functions is that of C functions.
#if VRK_PLATFORM_WINDOWS && VRK_TARGET_32BIT
#define VRK_C_CSTR_CALL __fastcall
#else
#define VRK_C_CSTR_CALL
#endif

// The exports' convention, named for C declarations: cdecl on Windows (whatever a module's default
// is), the C convention elsewhere.
#if VRK_PLATFORM_WINDOWS
#define VRK_CDECL __cdecl
#else
#define VRK_CDECL
#endif

#ifdef __cplusplus
namespace varok {

// One UTF-16 code unit.
using WideChar = VRK_WIDE_CHAR;
static_assert(sizeof(WideChar) == 2, "WideChar must be a 16-bit code unit");

// Opaque, pointer-sized handle of a waitable object (a thread handle for the registry).
using HANDLE = void*;

}  // namespace varok
#endif  // __cplusplus

#endif  // VAROK_CONFIG_H
