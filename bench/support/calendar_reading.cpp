/*
 * Turns a date or duration text into a count of days, with the layout saying which fields to
 * expect. One cursor moves through the text: the date, if there is one, then a space, then the
 * time fields, whose fraction of a day is added to the date's day number. A missing field or
 * separator gives -1.
 */
#include "support/calendar_reading.h"

#include <charconv>
#include <chrono>
#include <string>

namespace varok {
namespace bench {
namespace {

// Reads an unsigned field and the separator after it; false when either is missing.
bool Field(const char*& p, const char* end, unsigned& value, char separator) {
  std::from_chars_result read = std::from_chars(p, end, value);
  if (read.ec != std::errc()) return false;
  p = read.ptr;
  // Separator 0 marks a last field: the cursor stays just past its digits, where the caller can
  // still test for the space before a time.
  if (separator == 0) return true;
  if (p == end || *p != separator) return false;
  ++p;
  return true;
}

}  // namespace

const Layout kLayouts[5] = {
    {"12/31/1999 23:59", "%m/%d/%Y %H:%M", true, false, false, false, 2},
    {"12/31/1999 23:59:59", "%m/%d/%Y %H:%M:%S", true, false, true, false, 3},
    {"1999-12-31", "%Y-%m-%d", true, true, false, false, 0},
    {"12:30:00", "%H:%M:%S", false, false, true, false, 3},
    {"1:59.5", "%M:", false, false, true, true, 2},
};

double WithCalendar(const Layout& layout) {
  using namespace std::chrono;
  const char* p = layout.text;
  const char* end = p + std::char_traits<char>::length(p);
  double days = 0;
  if (layout.hasDate) {
    unsigned a, b, c;
    char separator = layout.yearFirst ? '-' : '/';
    if (!Field(p, end, a, separator) || !Field(p, end, b, separator) || !Field(p, end, c, 0))
      return -1;
    year_month_day date = layout.yearFirst ? year(static_cast<int>(a)) / month(b) / day(c)
                                           : year(static_cast<int>(c)) / month(a) / day(b);
    // The calendar's / operators accept any numbers, so 2/30 is caught only here.
    if (!date.ok()) return -1;
    // sys_days counts from 1970-01-01: 1999-12-31 is 10956 before the shift.
    days = sys_days(date).time_since_epoch().count() + kUnixEpochDay;
    if (layout.timeFields == 0) return days;
    if (p == end || *p != ' ') return -1;
    ++p;
  }
  unsigned first, second;
  if (!Field(p, end, first, ':')) return -1;
  if (layout.fractionalSeconds) {  // minutes:seconds.fraction
    double seconds;
    std::from_chars_result read = std::from_chars(p, end, seconds);
    if (read.ec != std::errc()) return -1;
    return days + (first * 60 + seconds) / 86400;
  }
  if (!Field(p, end, second, layout.timeFields == 3 ? ':' : 0)) return -1;
  unsigned third = 0;
  if (layout.timeFields == 3 && !Field(p, end, third, 0)) return -1;
  if (first > 23 || second > 59 || third > 59) return -1;
  // The double divisor keeps the fraction: 12:30:00 gives 45000 / 86400.0, about 0.5208, where
  // unsigned division would give 0.
  return days + (first * 3600 + second * 60 + third) / 86400.0;
}

}  // namespace bench
}  // namespace varok
