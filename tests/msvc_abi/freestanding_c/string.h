// Stand-in for <string.h> in the freestanding MSVC-ABI C modules: the functions come from
// msvcrt.dll, as an MSVC C library would give them.
#pragma once
#include <stddef.h>

size_t __cdecl strlen(const char* text);
void* __cdecl memcpy(void* to, const void* from, size_t count);
void* __cdecl memmove(void* to, const void* from, size_t count);
void* __cdecl memset(void* to, int byte, size_t count);
int __cdecl memcmp(const void* a, const void* b, size_t count);
int __cdecl strcmp(const char* a, const char* b);
