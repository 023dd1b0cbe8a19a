// Date and duration texts with their layouts, and the reading a user of the standard library
// would write for them when told the layout: std::from_chars for the fields, composed with the
// C++20 calendar types (year_month_day, sys_days) into the library's day value.
#ifndef VAROK_BENCH_SUPPORT_CALENDAR_READING_H
#define VAROK_BENCH_SUPPORT_CALENDAR_READING_H

namespace varok {
namespace bench {

// Day 25569 of the 1900 system is 1 January 1970.
constexpr double kUnixEpochDay = 25569;

// How a text is laid out, for the alternatives that need to be told.
struct Layout {
  const char* text;
  const char* strptimeFormat;  // a trailing fraction of seconds is read with strtod after it
  bool hasDate, yearFirst, hasSeconds, fractionalSeconds;
  int timeFields;  // 0, 2 (h:m or m:s) or 3 (h:m:s)
};

extern const Layout kLayouts[5];

// The day value of `layout.text` read with from_chars and the calendar types; -1 when a field
// is missing or out of range.
double WithCalendar(const Layout& layout);

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_CALENDAR_READING_H
