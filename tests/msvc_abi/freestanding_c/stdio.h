// Stand-in for <stdio.h> in the freestanding MSVC-ABI C modules: msvcrt.dll's functions. Its
// snprintf is _snprintf, which NUL-terminates whenever the text fits (the callers here make sure).
#pragma once
#include <stddef.h>

typedef struct FILE FILE;
__declspec(dllimport) int __cdecl printf(const char* format, ...);
__declspec(dllimport) int __cdecl fflush(FILE* stream);
__declspec(dllimport) int __cdecl _snprintf(char* buffer, size_t size, const char* format, ...);
#define snprintf _snprintf
