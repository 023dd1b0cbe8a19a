// ReadTime and the TextToTime that names its kind: which reader accepted each form of text, the
// same day value as TextToTime, and a way back to calendar terms that follows the kind.
#include <gtest/gtest.h>

#include "double_bits.h"
#include "textconv/reference_year.h"
#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Widen;

TEST(TimeReading, EachFormSaysWhatItWasReadAs) {
  SetReferenceYearForTesting(2026);
  const struct {
    const char* text;
    TimeKind kind;
  } cases[] = {
      {"42", TimeKind::kDuration},               // seconds
      {"1:59.5", TimeKind::kDuration},           // minutes:seconds with a fraction
      {"12:30", TimeKind::kDuration},            // not a time of day
      {"25:00:00", TimeKind::kDuration},         // hours:minutes:seconds, the first unbounded
      {"1:2:3:4", TimeKind::kDuration},          // days:hours:minutes:seconds
      {"::5", TimeKind::kDuration},              // empty fields
      {"", TimeKind::kDuration},                 // the duration 0
      {"  ", TimeKind::kDuration},               // all blank
      {"12/31/1999", TimeKind::kDate},           // month/day/year
      {"12/31/99", TimeKind::kDate},             // a two-digit year
      {"12/31", TimeKind::kDate},                // no year
      {"1999-12-31", TimeKind::kDate},           // year-month-day
      {" 12/31/1999 23:59", TimeKind::kDate},    // with a time of day
      {"1999-12-31 23:59:59", TimeKind::kDate},  // with seconds
      {"hello", TimeKind::kNone},                // neither
      {"1:60", TimeKind::kNone},                 // seconds out of range
      {"1/1/2079", TimeKind::kNone},             // beyond the last day
      {"12/31/1999 24:00", TimeKind::kNone},     // no such time of day
  };
  for (const auto& c : cases) {
    double days = -1.0;
    const bool accepted = TextToTime(c.text, &days);
    const TimeReading narrow = ReadTime(c.text);
    const TimeReading wide = ReadTime(Widen(c.text).c_str());
    EXPECT_EQ(narrow.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(wide.kind, c.kind) << "wide \"" << c.text << '"';
    EXPECT_EQ(static_cast<bool>(narrow), accepted) << '"' << c.text << '"';
    if (accepted) {
      EXPECT_EQ(varok_test::Bits(narrow.days), varok_test::Bits(days)) << '"' << c.text << '"';
      EXPECT_EQ(varok_test::Bits(wide.days), varok_test::Bits(days)) << '"' << c.text << '"';
    }
  }
}

TEST(TimeReading, TheOutValueFormWritesOnlyWhenItReads) {
  double days = -1.0;
  TimeKind kind = TimeKind::kNone;
  EXPECT_TRUE(TextToTime("1999-12-31", &days, &kind));
  EXPECT_EQ(kind, TimeKind::kDate);
  EXPECT_EQ(days, 36525.0);
  EXPECT_TRUE(WideTextToTime(Widen("6:00:00").c_str(), &days, &kind));
  EXPECT_EQ(kind, TimeKind::kDuration);
  EXPECT_EQ(days, 0.25);
  EXPECT_FALSE(TextToTime("hello", &days, &kind));
  EXPECT_FALSE(WideTextToTime(Widen("hello").c_str(), &days, &kind));
  EXPECT_EQ(kind, TimeKind::kDuration) << "left alone";
  EXPECT_EQ(days, 0.25) << "left alone";
}

TEST(TimeReading, CalendarTermsFollowTheKind) {
  const TimeReading hours = ReadTime("25:00:00");
  CalendarDate date{};
  date.year = -1;
  EXPECT_FALSE(hours.ToDate(&date)) << "a duration of 25 hours is no day of 1900";
  EXPECT_EQ(date.year, -1);
  DurationParts parts{};
  ASSERT_TRUE(hours.ToDuration(&parts));
  EXPECT_EQ(parts.days, 1u);
  EXPECT_EQ(parts.hours, 1);

  const TimeReading noon = ReadTime("12/31/1999 12:00");
  ASSERT_TRUE(noon.ToDate(&date));
  EXPECT_EQ(date.year, 1999);
  EXPECT_EQ(date.hour, 12);
  parts.hours = -1;
  EXPECT_FALSE(noon.ToDuration(&parts)) << "a date is not taken apart as a duration";
  EXPECT_EQ(parts.hours, -1);

  const TimeReading nothing = ReadTime("hello");
  EXPECT_FALSE(nothing.ToDate(&date));
  EXPECT_FALSE(nothing.ToDuration(&parts));
}

TEST(TimeReading, TheFormerWideNamesStillRead) {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  double old = 0.0, renamed = 0.0;
  EXPECT_TRUE(TextToDuration(Widen("1:30").c_str(), &old));
  EXPECT_TRUE(WideTextToDuration(Widen("1:30").c_str(), &renamed));
  EXPECT_EQ(old, renamed);
  EXPECT_TRUE(TextToDate(Widen("1999-12-31").c_str(), &old));
  EXPECT_TRUE(WideTextToDate(Widen("1999-12-31").c_str(), &renamed));
  EXPECT_EQ(old, renamed);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

}  // namespace
}  // namespace varok
