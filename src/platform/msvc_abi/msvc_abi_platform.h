// The platform of the text readers compiled in MSVC's ABI (varok_text.lib, for modules of MSVC,
// clang-cl and clang --target=*-windows-msvc): the few C run-time and kernel32 functions they
// call, declared as the Windows headers and an MSVC C library declare them. That build is
// freestanding (msvc_abi/freestanding stands in for the C++ headers), so it has no <windows.h>;
// the functions come from whatever run-time the module links, static or DLL.
#ifndef VAROK_SRC_PLATFORM_MSVC_ABI_MSVC_ABI_PLATFORM_H
#define VAROK_SRC_PLATFORM_MSVC_ABI_MSVC_ABI_PLATFORM_H

#include "platform/system_time.h"

extern "C" {
__declspec(dllimport) void __stdcall GetLocalTime(varok::platform::SYSTEMTIME* time);
int __cdecl _stricmp(const char* a, const char* b);
int __cdecl _wcsicmp(const wchar_t* a, const wchar_t* b);
}

namespace varok {
namespace platform {
using ::_stricmp;
using ::_wcsicmp;
using ::GetLocalTime;
}  // namespace platform
}  // namespace varok

#endif  // VAROK_SRC_PLATFORM_MSVC_ABI_MSVC_ABI_PLATFORM_H
