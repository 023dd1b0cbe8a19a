// Stand-in for <stdlib.h> in the freestanding MSVC-ABI C modules: msvcrt.dll's functions.
#pragma once
#include <stddef.h>

__declspec(dllimport) void* __cdecl malloc(size_t bytes);
__declspec(dllimport) void __cdecl free(void* block);
__declspec(dllimport) double __cdecl strtod(const char* text, char** end);
