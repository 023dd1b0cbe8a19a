// Date and duration texts: TextToTime against strptime + timegm and against std::from_chars
// composed with the C++20 calendar types (year_month_day, sys_days), text by text. Each
// alternative reads its text's fields with the layout of that text given in advance (a format
// string, a field list), where TextToTime finds the layout itself; all three must produce the
// same day value, which the setup checks.
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/calendar_reading.h"
#include "support/paired_benchmark.h"
#include "varok/text.h"

namespace varok {
namespace bench {
namespace {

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
