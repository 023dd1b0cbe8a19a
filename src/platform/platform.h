// The platform layer: the Win32 and run-time names that the library's code calls, in namespace
// varok::platform. On Windows they are the real API; elsewhere the layer's own implementation.
// Nothing outside src/platform/ knows which.
#ifndef VAROK_SRC_PLATFORM_PLATFORM_H
#define VAROK_SRC_PLATFORM_PLATFORM_H

#include "varok/config.h"

#if VRK_PLATFORM_WINDOWS
#include "platform/win32/win32_platform.h"
#else
#include "platform/posix/posix_platform.h"
#endif

#include "platform/critical_section.h"
#include "platform/slim_lock.h"

#endif  // VAROK_SRC_PLATFORM_PLATFORM_H
