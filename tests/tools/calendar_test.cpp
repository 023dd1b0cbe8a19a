/*
 * Checks how day values of the 1900 date system, whole days with the time of day as the fraction,
 * come out as text. Dates take two steps, DateOfDayValue to split the value and FormatDate to
 * write it, while FormatDuration takes the day count directly.
 */
#include "calendar.h"

#include <gtest/gtest.h>

namespace varok_tool {
namespace {

// The fractions here lie a hair below the second they stand for: 0.99930555555 of a day is
// 86339.9999995 s, which must show as 23:59:00. Cutting off the fraction of a second would give
// 23:58:59.
TEST(Calendar, DayValuesShowAsTheDatesTheReaderMadeThemFrom) {
  struct Case {
    double days;
    const char* shown;
  };
  const Case cases[] = {
      {1, "1900-01-01 00:00:00"},
      {59, "1900-02-28 00:00:00"},
      {60, "1900-02-29 00:00:00"},  // the day the 1900 system counts and the calendar lacks
      {61, "1900-03-01 00:00:00"},
      {36525, "1999-12-31 00:00:00"},
      {36526, "2000-01-01 00:00:00"},
      {36585, "2000-02-29 00:00:00"},
      {65380, "2078-12-31 00:00:00"},
      {65535, "2079-06-04 00:00:00"},
      {36525.99930555555, "1999-12-31 23:59:00"},
      {36525.99998842592, "1999-12-31 23:59:59"},
      {36526.020833333336, "2000-01-01 00:30:00"},
      {36525.4375, "1999-12-31 10:30:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(DateOfDayValue(c.days)), c.shown) << c.days;
}

TEST(Calendar, DurationsShowAsHoursMinutesAndSeconds) {
  struct Case {
    double days;
    const char* shown;
  };
  const Case cases[] = {
      {0, "0:00:00"},
      {0.0010416666666666667, "0:01:30"},
      {0.008680555555555556, "0:12:30"},
      {0.5208333333333334, "12:30:00"},
      {1.0416666666666667, "25:00:00"},
      {0.001383101851851852, "0:01:59.5"},
      {1.0 / 86400 / 8, "0:00:00.125"},
      {1e7, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.days), c.shown) << c.days;
}

}  // namespace
}  // namespace varok_tool
