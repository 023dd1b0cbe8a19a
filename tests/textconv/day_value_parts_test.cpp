/*
 * Splits day values into calendar dates and durations and checks the fields. The round trips read
 * a text into a double with TextToDate or TextToDuration and split that double again; other cases
 * compare with fixed strings. The Shown overloads put every field into one string, so a single
 * comparison covers them all and a failure prints them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "varok/text.h"

namespace varok {
namespace {

std::string Shown(const CalendarDate& d) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day,
                d.hour, d.minute, d.second, d.millisecond);
  return text;
}

// Every day the date reader can give comes back as the date it was read from.
TEST(DayValueToDate, EveryDayNumberOfAWrittenDateComesBack) {
  // 65380 is 12/31/2078, 155 days before 65535 (2079-06-04). The range includes day 60, so the
  // reader has to accept 2/29/1900 as well.
  for (uint32_t day = 1; day <= 65380; ++day) {
    CalendarDate date{};
    ASSERT_TRUE(DayValueToDate(day, &date)) << day;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", date.month, date.day, date.year);
    double read = 0;
    ASSERT_TRUE(TextToDate(text, &read)) << day << " shown as " << text;
    ASSERT_EQ(read, day) << text;
    ASSERT_EQ(date.hour + date.minute + date.second + date.millisecond, 0) << day;
  }
}

TEST(DayValueToDate, EverySecondOfADayComesBack) {
  // A second is 1/86400 of a day, which a double mostly cannot hold exactly, so the split must
  // round. Larger day numbers leave fewer bits for the time, hence days from 1 up to 65380.
  for (const char* day : {"1/1/1900", "12/31/1999", "12/31/2078"}) {
    for (int second = 0; second < 86400; ++second) {
      char text[48];
      std::snprintf(text, sizeof text, "%s %d:%d:%d", day, second / 3600, second / 60 % 60,
                    second % 60);
      double read = 0;
      ASSERT_TRUE(TextToDate(text, &read)) << text;
      CalendarDate date{};
      ASSERT_TRUE(DayValueToDate(read, &date)) << text;
      ASSERT_EQ(date.hour * 3600 + date.minute * 60 + date.second, second)
          << text << " gave " << Shown(date);
      ASSERT_EQ(date.millisecond, 0) << text << " gave " << Shown(date);
    }
  }
}

TEST(DayValueToDate, CalendarEdgesAndRounding) {
  struct Case {
    double days;
    const char* shown;
  };
  // One millisecond is 1/86400000 of a day: 0.25 of it rounds down, 0.6 rounds up to .001.
  // Rounding must carry into the date too: 59.9999999999 is under 0.01 ms short of day 60 and
  // shows as that day.
  const Case cases[] = {
      {1, "1900-01-01 00:00:00.000"},
      {59, "1900-02-28 00:00:00.000"},
      {60, "1900-02-29 00:00:00.000"},  // counted by the system, not in the calendar
      {61, "1900-03-01 00:00:00.000"},
      {36526, "2000-01-01 00:00:00.000"},
      {36585, "2000-02-29 00:00:00.000"},
      {65535, "2079-06-04 00:00:00.000"},
      {65536, "2079-06-05 00:00:00.000"},  // beyond the 16-bit day numbers, still a date
      {36526.5, "2000-01-01 12:00:00.000"},
      {36526 + 0.25 / 86400000, "2000-01-01 00:00:00.000"},
      {36526 + 0.6 / 86400000, "2000-01-01 00:00:00.001"},
      {36526 - 0.4 / 86400000, "2000-01-01 00:00:00.000"},  // rounds up into the next day
      {59.9999999999, "1900-02-29 00:00:00.000"},
  };
  for (const Case& c : cases) {
    CalendarDate date{};
    ASSERT_TRUE(DayValueToDate(c.days, &date)) << c.days;
    EXPECT_EQ(Shown(date), c.shown) << c.days;
  }
}

TEST(DayValueToDate, RejectsValuesOutsideTheSystemAndLeavesTheDateAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  // 0.999 is 86.4 seconds short of day 1, too far to round up to it. 2147483648 is 2^31. NaN
  // compares false with everything, so a test such as days < 1 alone would let it through.
  for (double days : {0.0, 0.999, -1.0, 2147483648.0, inf, -inf, nan}) {
    CalendarDate date{7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(DayValueToDate(days, &date)) << days;
    EXPECT_EQ(Shown(date), "0007-07-07 07:07:07.007") << days;
  }
}

// The sign is a field of its own because days is unsigned; it is printed even when days is 0.
std::string Shown(const DurationParts& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%u %02d:%02d:%02d.%03d", p.negative ? "-" : "", p.days,
                p.hours, p.minutes, p.seconds, p.milliseconds);
  return text;
}

TEST(DayValueToDuration, ReadDurationsComeBackAsTheirFields) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // Fields may exceed their usual range and carry: 25:00:00 becomes 1 day 1 hour. 59.9996 seconds
  // is 59999.6 ms, which rounds to 60000 and so to a full minute.
  const Case cases[] = {
      {"1:30", "0 00:01:30.000"},     {"12:30:00", "0 12:30:00.000"},
      {"25:00:00", "1 01:00:00.000"}, {"3:23:59:59", "3 23:59:59.000"},
      {"1:59.5", "0 00:01:59.500"},   {"0.001", "0 00:00:00.001"},
      {"59.9996", "0 00:01:00.000"},  {"", "0 00:00:00.000"},
      {"90:00", "0 01:30:00.000"},    {"999999:23:59:59.999", "999999 23:59:59.999"},
  };
  for (const Case& c : cases) {
    double days = 0;
    ASSERT_TRUE(TextToDuration(c.text, &days)) << c.text;
    DurationParts parts{};
    ASSERT_TRUE(DayValueToDuration(days, &parts)) << c.text;
    EXPECT_EQ(Shown(parts), c.shown) << c.text;
  }
}

TEST(DayValueToDuration, SignLimitsAndRejection) {
  DurationParts parts{};
  // The magnitude is split and the sign kept apart: 1 day 12 hours, negative, not -2 days plus 12
  // hours.
  ASSERT_TRUE(DayValueToDuration(-1.5, &parts));
  EXPECT_EQ(Shown(parts), "-1 12:00:00.000");
  // parts still holds negative = true from the call before, so this also shows that the sign is
  // cleared.
  ASSERT_TRUE(DayValueToDuration(-0.1 / 86400000, &parts));  // rounds to zero: no sign
  EXPECT_EQ(Shown(parts), "0 00:00:00.000");
  ASSERT_TRUE(DayValueToDuration(2147483647.5, &parts));
  EXPECT_EQ(Shown(parts), "2147483647 12:00:00.000");

  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  for (double days : {2147483648.0, -2147483648.0, inf, nan}) {
    // Set to negative and sevens, so a write to any field before the rejection would change the
    // shown text.
    DurationParts untouched{true, 7, 7, 7, 7, 7};
    EXPECT_FALSE(DayValueToDuration(days, &untouched)) << days;
    EXPECT_EQ(Shown(untouched), "-7 07:07:07.007") << days;
  }
}

}  // namespace
}  // namespace varok
