#include "calendar.h"

#include <cmath>
#include <cstdio>

namespace varok_tool {
namespace {

// Proleptic Gregorian date of a count of days since 1970-01-01 (the era arithmetic of
// days-from-civil run backwards).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Day 61 (1900-03-01) lies 25508 days before 1970-01-01; below day 60 the system is one day
// ahead of the calendar, which has no 29 February 1900.
constexpr int64_t kDay61Before1970 = 25508;

}  // namespace

CalendarDate DateOfDayValue(double days) {
  int64_t seconds = static_cast<int64_t>(std::llround(days * 86400.0));
  int64_t dayNumber = seconds / 86400;
  int64_t secondOfDay = seconds % 86400;
  CalendarDate date{};
  if (dayNumber == 60) {
    date.year = 1900, date.month = 2, date.day = 29;
  } else {
    int64_t sinceEpoch = dayNumber - 61 - kDay61Before1970 + (dayNumber < 60 ? 1 : 0);
    CivilFromDays(sinceEpoch, date.year, date.month, date.day);
  }
  date.hour = static_cast<int>(secondOfDay / 3600);
  date.minute = static_cast<int>(secondOfDay / 60 % 60);
  date.second = static_cast<int>(secondOfDay % 60);
  return date;
}

std::string FormatDate(const CalendarDate& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                date.minute, date.second);
  return text;
}

std::string FormatDuration(double days) {
  if (!(std::fabs(days) < 1e6)) return "";
  char text[64];
  int64_t milliseconds = std::llround(std::fabs(days) * 86400000.0);
  int64_t seconds = milliseconds / 1000;
  int fraction = static_cast<int>(milliseconds % 1000);
  int length = std::snprintf(text, sizeof text, "%s%lld:%02d:%02d", days < 0 ? "-" : "",
                             static_cast<long long>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                             static_cast<int>(seconds % 60));
  if (fraction != 0) {
    std::snprintf(text + length, sizeof text - length, ".%03d", fraction);
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    return shown;
  }
  return text;
}

}  // namespace varok_tool
