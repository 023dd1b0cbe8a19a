// Date and duration texts: TextToTime against strptime + timegm and against std::from_chars
// composed with the C++20 calendar types (year_month_day, sys_days), text by text. Each
// alternative reads its text's fields with the layout of that text given in advance (a format
// string, a field list), where TextToTime finds the layout itself; all three must produce the
// same day value, which the setup checks.
#include <time.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/paired_benchmark.h"
#include "varok/text.h"

namespace varok {
namespace bench {
namespace {

// Day 25569 of the 1900 system is 1 January 1970.
constexpr double kUnixEpochDay = 25569;

// How a text is laid out, for the alternatives that need to be told.
struct Layout {
  const char* text;
  const char* strptimeFormat;  // a trailing fraction of seconds is read with strtod after it
  bool hasDate, yearFirst, hasSeconds, fractionalSeconds;
  int timeFields;  // 0, 2 (h:m or m:s) or 3 (h:m:s)
};

const Layout kLayouts[] = {
    {"12/31/1999 23:59", "%m/%d/%Y %H:%M", true, false, false, false, 2},
    {"12/31/1999 23:59:59", "%m/%d/%Y %H:%M:%S", true, false, true, false, 3},
    {"1999-12-31", "%Y-%m-%d", true, true, false, false, 0},
    {"12:30:00", "%H:%M:%S", false, false, true, false, 3},
    {"1:59.5", "%M:", false, false, true, true, 2},
};

double WithStrptime(const Layout& layout) {
  struct tm fields = {};
  fields.tm_mday = 1;
  fields.tm_year = 70;
  const char* rest = strptime(layout.text, layout.strptimeFormat, &fields);
  if (!rest) return -1;
  double seconds = static_cast<double>(timegm(&fields));
  if (layout.fractionalSeconds) seconds += std::strtod(rest, nullptr);
  double days = seconds / 86400;
  return layout.hasDate ? days + kUnixEpochDay : days;
}

// Reads an unsigned field and the separator after it; false when either is missing.
bool Field(const char*& p, const char* end, unsigned& value, char separator) {
  std::from_chars_result read = std::from_chars(p, end, value);
  if (read.ec != std::errc()) return false;
  p = read.ptr;
  if (separator == 0) return true;
  if (p == end || *p != separator) return false;
  ++p;
  return true;
}

double WithCalendar(const Layout& layout) {
  using namespace std::chrono;
  const char* p = layout.text;
  const char* end = p + std::char_traits<char>::length(p);
  double days = 0;
  if (layout.hasDate) {
    unsigned a, b, c;
    char separator = layout.yearFirst ? '-' : '/';
    if (!Field(p, end, a, separator) || !Field(p, end, b, separator) || !Field(p, end, c, 0)) return -1;
    year_month_day date = layout.yearFirst ? year(static_cast<int>(a)) / month(b) / day(c)
                                           : year(static_cast<int>(c)) / month(a) / day(b);
    if (!date.ok()) return -1;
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
  return days + (first * 3600 + second * 60 + third) / 86400.0;
}

std::vector<Alternative> ReadTime(const Layout& layout) {
  double mine = 0;
  if (!TextToTime(layout.text, &mine) || std::fabs(mine - WithStrptime(layout)) > 1e-9 ||
      std::fabs(mine - WithCalendar(layout)) > 1e-9)
    throw std::logic_error(std::string("the readers disagree on ") + layout.text);
  const Layout* l = &layout;
  return {
      {"varok",
       [l](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           double days = 0;
           Keep(TextToTime(l->text, &days));
           Keep(days);
         }
       }},
      {"strptime_timegm",
       [l](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) Keep(WithStrptime(*l));
       }},
      {"from_chars_chrono",
       [l](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) Keep(WithCalendar(*l));
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  for (const Layout& layout : kLayouts)
    RegisterPaired(std::string("dates/") + layout.text, [&layout] { return ReadTime(layout); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
