// Win32's SYSTEMTIME, field for field, for the platforms that have no <windows.h>: the Linux
// layer and the text readers compiled in MSVC's ABI (on Windows the real one is used).
#ifndef VAROK_SRC_PLATFORM_SYSTEM_TIME_H
#define VAROK_SRC_PLATFORM_SYSTEM_TIME_H

#include <cstdint>

namespace varok {
namespace platform {

struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

}  // namespace platform
}  // namespace varok

#endif  // VAROK_SRC_PLATFORM_SYSTEM_TIME_H
