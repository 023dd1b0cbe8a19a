/*
 * Turns day values into display text for the tool, leaving the calendar split to the library.
 */
#include "calendar.h"

#include <cmath>
#include <cstdio>

namespace varok_tool {

varok::CalendarDate DateOfDayValue(double days) {
  // Whole seconds first: the library rounds to the millisecond, the tool shows seconds.
  varok::CalendarDate date{};
  // Rounding before the split lets a carry reach the date: 1.999997 days is 172799.74 seconds,
  // which becomes 172800 and so day 2 at midnight.
  varok::DayValueToDate(std::round(days * 86400.0) / 86400.0, &date);
  return date;
}

std::string FormatDate(const varok::CalendarDate& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                date.hour, date.minute, date.second);
  return text;
}

std::string FormatDuration(double days) {
  varok::DurationParts parts{};
  // Written as a negation so that NaN, for which every comparison is false, is turned away too.
  if (!(std::fabs(days) < 1e6) || !varok::DayValueToDuration(days, &parts)) return "";
  char text[64];
  const long long hours = static_cast<long long>(parts.days) * 24 + parts.hours;
  int length = std::snprintf(text, sizeof text, "%s%lld:%02d:%02d", parts.negative ? "-" : "",
                             hours, parts.minutes, parts.seconds);
  if (parts.milliseconds != 0) {
    std::snprintf(text + length, sizeof text - static_cast<size_t>(length), ".%03d",
                  parts.milliseconds);
    // The milliseconds are not zero, so trimming stops at a digit after the point: ".500" becomes
    // ".5".
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    return shown;
  }
  return text;
}

}  // namespace varok_tool
