// The way back from a day value: a date of the 1900 date system, or the parts of a duration.
#include <cmath>
#include <cstdint>

#include "varok/text.h"

namespace varok {
namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

// Both conversions accept magnitudes below this, so every millisecond count fits 64 bits.
constexpr double kDayValueLimit = 2147483648.0;  // 2^31

// Proleptic Gregorian date of a count of days since 1970-01-01 (days-from-civil run backwards,
// in 400-year eras).
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  *day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  *month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// Day 61 (1900-03-01) lies this many days before 1970-01-01. Below day 60 the system is one day
// ahead of the calendar, which has no 29 February 1900.
constexpr int64_t kDay61Before1970 = 25508;
constexpr int64_t kSystemLeapDay = 60;

}  // namespace

bool DayValueToDate(double days, CalendarDate* date) {
  if (!(days >= 1.0 && days < kDayValueLimit)) return false;
  const int64_t milliseconds = std::llround(days * static_cast<double>(kMillisecondsPerDay));
  const int64_t dayNumber = milliseconds / kMillisecondsPerDay;
  const int64_t ofDay = milliseconds % kMillisecondsPerDay;
  CalendarDate result{};
  if (dayNumber == kSystemLeapDay) {
    result.year = 1900, result.month = 2, result.day = 29;
  } else {
    const int64_t sinceEpoch =
        dayNumber - 61 - kDay61Before1970 + (dayNumber < kSystemLeapDay ? 1 : 0);
    CivilFromDays(sinceEpoch, &result.year, &result.month, &result.day);
  }
  result.hour = static_cast<int>(ofDay / 3600000);
  result.minute = static_cast<int>(ofDay / 60000 % 60);
  result.second = static_cast<int>(ofDay / 1000 % 60);
  result.millisecond = static_cast<int>(ofDay % 1000);
  *date = result;
  return true;
}

bool DayValueToDuration(double days, DurationParts* parts) {
  if (!(std::fabs(days) < kDayValueLimit)) return false;
  const int64_t milliseconds =
      std::llround(std::fabs(days) * static_cast<double>(kMillisecondsPerDay));
  DurationParts result{};
  result.negative = milliseconds != 0 && days < 0;
  result.days = static_cast<uint32_t>(milliseconds / kMillisecondsPerDay);
  const int64_t ofDay = milliseconds % kMillisecondsPerDay;
  result.hours = static_cast<int>(ofDay / 3600000);
  result.minutes = static_cast<int>(ofDay / 60000 % 60);
  result.seconds = static_cast<int>(ofDay / 1000 % 60);
  result.milliseconds = static_cast<int>(ofDay % 1000);
  *parts = result;
  return true;
}

}  // namespace varok
