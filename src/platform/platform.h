// The platform layer: the Win32 and run-time names that the library's code calls, in namespace
// varok::platform. On Windows they are the real API; elsewhere the layer's own implementation.
// Nothing outside src/platform/ knows which.
#ifndef VAROK_SRC_PLATFORM_PLATFORM_H
#define VAROK_SRC_PLATFORM_PLATFORM_H

#include "varok/config.h"

#if VRK_PLATFORM_WINDOWS && VRK_MSVC_ABI
// Only the text readers are compiled in MSVC's ABI (varok_text.lib), and they need no lock.
#include "platform/msvc_abi/msvc_abi_platform.h"
#elif VRK_PLATFORM_WINDOWS
#include "platform/win32/win32_platform.h"
// After the names they use.
#include "platform/critical_section.h"
#include "platform/slim_lock.h"
#else
#include "platform/posix/posix_platform.h"
// After the names they use.
#include "platform/critical_section.h"
#include "platform/slim_lock.h"
#endif

#endif  // VAROK_SRC_PLATFORM_PLATFORM_H
