// Stand-in for <windows.h> in the freestanding MSVC-ABI C modules: the few kernel32.dll
// functions they call, with Win32's own names and types.
#pragma once
#include <stddef.h>

typedef void* HANDLE;
typedef void* LPVOID;
typedef unsigned long DWORD;
typedef int BOOL;
#define WINAPI __stdcall
#define CREATE_SUSPENDED 0x4ul
#define INFINITE 0xFFFFFFFFul
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID argument);

__declspec(dllimport) HANDLE WINAPI
    CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID argument,
                 DWORD flags, DWORD* threadId);
__declspec(dllimport) DWORD WINAPI ResumeThread(HANDLE thread);
__declspec(dllimport) DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
__declspec(dllimport) BOOL WINAPI CloseHandle(HANDLE handle);
__declspec(dllimport) DWORD WINAPI GetCurrentThreadId(void);
__declspec(dllimport) void WINAPI Sleep(DWORD milliseconds);
__declspec(dllimport) __declspec(noreturn) void WINAPI ExitProcess(unsigned int code);
