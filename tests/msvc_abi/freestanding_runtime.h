// What the freestanding MSVC-ABI test modules take from msvcrt.dll and kernel32.dll in place of an
// MSVC run-time (declared here: there are no Windows or C library headers for that mode), and the
// small check harness of their tests.
#ifndef VAROK_TESTS_MSVC_ABI_FREESTANDING_RUNTIME_H
#define VAROK_TESTS_MSVC_ABI_FREESTANDING_RUNTIME_H

#include <cstddef>
#include <cstdint>

#include "varok/config.h"

static_assert(VRK_MSVC_ABI && !VRK_VALUE_SLOTS_BY_IMAGE,
              "the MSVC-ABI modules use the headers' MSVC declarations");

extern "C" {
__declspec(dllimport) int __cdecl printf(const char* format, ...);
__declspec(dllimport) int __cdecl fflush(void* stream);
__declspec(dllimport) void* __cdecl malloc(size_t bytes);
__declspec(dllimport) void __cdecl free(void* block);

using ThreadStart = unsigned long(__stdcall*)(void* argument);
__declspec(dllimport) void* __stdcall CreateThread(void* security, size_t stackSize,
                                                   ThreadStart start, void* argument,
                                                   unsigned long flags, unsigned long* threadId);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
__declspec(dllimport) unsigned long __stdcall WaitForSingleObject(void* handle,
                                                                  unsigned long milliseconds);
__declspec(dllimport) unsigned long __stdcall GetCurrentThreadId();
__declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);
__declspec(dllimport) void __declspec(noreturn) __stdcall ExitProcess(unsigned int code);
}

namespace msvc_test {

// Records a failed check: prints it with its line and counts it.
void Fail(int line, const char* what);
// A failed comparison of two integers, printed with both values.
void FailEqual(int line, const char* actual, const char* expected, long long actualValue,
               long long expectedValue);
// Checks failed since the program started.
int FailureCount();

// Runs one named group of checks and prints whether all of them held.
void RunGroup(const char* name, void (*group)());

}  // namespace msvc_test

#define MSVC_CHECK(condition) ((condition) ? (void)0 : msvc_test::Fail(__LINE__, #condition))
#define MSVC_CHECK_EQ(actual, expected)                                               \
  do {                                                                                \
    const long long actualValue = static_cast<long long>(actual);                     \
    const long long expectedValue = static_cast<long long>(expected);                 \
    if (actualValue != expectedValue)                                                 \
      msvc_test::FailEqual(__LINE__, #actual, #expected, actualValue, expectedValue); \
  } while (0)

#endif  // VAROK_TESTS_MSVC_ABI_FREESTANDING_RUNTIME_H
