/*
 * Checks the readers that turn durations, dates and dates with a time of day into a number of
 * days. Tables pair each text with the answer expected, and a shared helper runs each row through
 * a narrow and a wide reader; the last tests take the day count, the time-of-day reader and the
 * choice between readers by themselves. The reference year is state shared by the whole process:
 * the fixture pins it before each of its tests and sets it to 0 afterwards, and the tests outside
 * the fixture that depend on it set it themselves.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "double_bits.h"
#include "platform/platform.h"
#include "reader_check.h"
#include "textconv/day_number.h"
#include "textconv/fraction_scales.h"
#include "textconv/reference_year.h"
#include "textconv/time_of_day_reader.h"
#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Widen;

// Stored in an output before a call; finding it there afterwards shows that a rejected text wrote
// nothing.
constexpr double kUntouched = -12345.0;
constexpr bool kNo = false;

struct TimeCase {
  const char* text;
  // Rows that reject carry a filler 0 as their day value.
  bool accepted;
  double days;  // compared bit for bit when accepted
};

// Reads every case with TextToTime and WideTextToTime under a fixed reference year.
class TimeReader : public ::testing::Test {
 protected:
  void SetUp() override { SetReferenceYearForTesting(2026); }
  // 0 drops the pinned year, so that the next reader to need one takes it from the local clock.
  void TearDown() override { SetReferenceYearForTesting(0); }

  template <size_t N>
  static void ExpectCases(const TimeCase (&cases)[N]) {
    for (const TimeCase& c : cases)
      varok_test::ExpectRead(TextToTime, WideTextToTime, c.text, c.accepted, c.days);
  }
};

// Fields count from the right: seconds, minutes, hours, days. An empty field is 0 as long as some
// digit stands in the text, and only the last field may have a fraction. "1:23:59:59.25" is 86400
// + 82800 + 3540 + 59.25 = 172799.25 seconds, which over 86400 gives 1.99999131944 days.
TEST_F(TimeReader, Durations) {
  const TimeCase cases[] = {
      {"45", true, 0.0005208333333333333},   // seconds alone: below a minute
      {"100", true, 0.0011574074074074073},  // and unbounded
      // A first field is never bounded: each of these is the first whole count past the units
      // that a smaller field may hold (60 seconds, 60 minutes, 24 hours).
      {"60", true, 0.0006944444444444445},
      {"60:00", true, 0.041666666666666664},
      {"24:00:00", true, 1.0},
      {"1:30", true, 0.0010416666666666667},
      {"12:30", true, 0.008680555555555556},
      {"12:30:00", true, 0.5208333333333334},
      {"1:00:00:00", true, 1.0},
      {"25:00:00", true, 1.0416666666666667},
      {"90:00", true, 0.0625},
      {"1:59.5", true, 0.001383101851851852},
      {"1:23:59:59.25", true, 1.9999913194444445},
      {"::5", true, 5.787037037037037e-05},
      {".5", true, 5.787037037037037e-06},
      {" 1:30  ", true, 0.0010416666666666667},
      {"", true, 0.0},
      {"   ", true, 0.0},
      {"1:60", kNo, 0},
      {"1:00:60", kNo, 0},
      {"1:60:00", kNo, 0},     // minutes bounded after hours
      {"1:00:60:00", kNo, 0},  // and after days and hours
      {"1:24:00:00", kNo, 0},
      {"1:2:3:4:5", kNo, 0},
      {"1.5:30", kNo, 0},
      {"1:2.5.5", kNo, 0},
      {"1: 30", kNo, 0},
      {":", kNo, 0},
      {".", kNo, 0},
      {"1:3a", kNo, 0},
  };
  ExpectCases(cases);
}

// Slashes mean month/day/year and dashes year-month-day; the two do not mix, and only the slash
// form may leave out the year. A year written in full must lie from 1900 to 2078. February 1900
// has 29 days here, so 3/1/1900 is day 61.
TEST_F(TimeReader, Dates) {
  const TimeCase cases[] = {
      {"12/31/1999", true, 36525},
      {"1999-12-31", true, 36525},
      {"1/1/2000", true, 36526},
      {"2/29/1900", true, 60},
      {"3/1/1900", true, 61},
      {"2/29/2000", true, 36585},
      {"4/30/2000", true, 36646},
      {"6/30/2000", true, 36707},
      {"9/30/2000", true, 36799},
      {"11/30/2000", true, 36860},
      {"2000-11-30", true, 36860},
      {"12/31/2078", true, 65380},
      {" 12/31/1999", true, 36525},
      {"12/31/0001999", true, 36525},  // leading zeros keep the field small
      {"2/29/2001", kNo, 0},
      {"4/31/2000", kNo, 0},
      {"6/31/2000", kNo, 0},
      {"9/31/2000", kNo, 0},
      {"11/31/2000", kNo, 0},
      {"2000-06-31", kNo, 0},
      {"13/1/2000", kNo, 0},
      {"0/1/2000", kNo, 0},
      {"1/0/2000", kNo, 0},
      {"1/32/2000", kNo, 0},
      {"12/31/1899", kNo, 0},
      {"12/31/100", kNo, 0},
      {"12/31/2079", kNo, 0},
      {"99-12-31", kNo, 0},
      {"12-31", kNo, 0},
      {"1999-12", kNo, 0},
      {"12/31-1999", kNo, 0},
      {"12-31/1999", kNo, 0},
      {"/12/31", kNo, 0},
      {"1/2/3/4", kNo, 0},
      {"12 /31/1999", kNo, 0},
      {"12/31/67536", kNo, 0},  // would wrap to 2000 in a 16-bit field
      {"65536/1", kNo, 0},
  };
  ExpectCases(cases);
}

// Two-digit years fall between 50 years before the reference year and 49 after it. For 2026 that
// is 1976 to 2075, so 75 becomes 2075 but 76 becomes 1976. A missing year is the reference year
// itself.
TEST_F(TimeReader, TwoDigitAndMissingYearsFollowTheReferenceYear) {
  // clang-format off
  const TimeCase cases[] = {
      {"12/31/99", true, 36525},  // 1999
      {"12/31/75", true, 64284},  // 2075
      {"12/31/76", true, 28125},  // 1976
      {"1/1/0", true, 36526},     // 2000
      {"1/1/00", true, 36526},
      {"12/31", true, 46387},     // 31 December 2026
      {"2/29", kNo, 0},           // 2026 is no leap year
  };
  // clang-format on
  ExpectCases(cases);
}

// Day 65535 is 4 June 2079, so the limit falls inside a year and the day must be checked as well
// as the year. Only a two-digit or missing year gets this far, since 2079 written in full is
// refused.
TEST_F(TimeReader, DatesPastTheLastDayNumberReject) {
  SetReferenceYearForTesting(2030);  // two-digit years now reach 2079
  const TimeCase cases2030[] = {
      {"6/4/79", true, 65535},
      {"6/5/79", kNo, 0},
      {"12/31/79", kNo, 0},
      {"12/31/80", true, 29586},  // 1980
  };
  ExpectCases(cases2030);
  // "1/1" now means 1 January 2080, past the last day, while a year written in full does not
  // depend on the reference year.
  SetReferenceYearForTesting(2080);
  const TimeCase cases2080[] = {{"1/1", kNo, 0}, {"1/1/2000", true, 36526}};
  ExpectCases(cases2080);
}

// Unlike a duration, a time of day needs at least one colon, keeps its hours below 24 and takes no
// fraction or fourth field. Empty fields are 0, so ":30" adds 30/1440 = 0.0208333, but "::" has no
// digit and rejects. A blank after the date promises a time, so a date followed by a blank alone
// rejects too.
TEST_F(TimeReader, DatesWithTimeOfDay) {
  const TimeCase cases[] = {
      {"12/31/1999 23:59", true, 36525.99930555555},
      {"12/31/1999 23:59:59", true, 36525.99998842592},
      {"12/31/1999 10:30 ", true, 36525.4375},
      {"1/1/2000  10:00", true, 36526.416666666664},
      {"1/1/2000 :30", true, 36526.020833333336},
      {"1/1/2000 1::", true, 36526.041666666664},
      {"1999-12-31 23:59", true, 36525.99930555555},
      {"12/31 0:00", true, 46387},
      {"12/31/1999 ", kNo, 0},
      {"12/31/1999 23", kNo, 0},
      {"12/31/1999 24:00", kNo, 0},
      {"12/31/1999 12:60", kNo, 0},
      {"12/31/1999 12:00:60", kNo, 0},
      {"12/31/1999 10:30:15.5", kNo, 0},
      {"1/1/2000 1:2:3:4", kNo, 0},
      {"1/1/2000 ::", kNo, 0},
      {"1/1/2000 10:30 1", kNo, 0},
      {"1/1/2000 65536:00", kNo, 0},
      {"12/31/1999 23:59 x", kNo, 0},
  };
  ExpectCases(cases);
}

TEST_F(TimeReader, LongTextsAreReadWhole) {
  // Longer than 65535, so a position or length kept in 16 bits would wrap and show up here.
  const std::string blanks(70000, ' ');
  // The texts are built at run time, so each row owns its string; a TimeCase would keep a pointer
  // to a temporary already gone.
  const struct {
    std::string text;
    bool accepted;
    double days;
  } cases[] = {
      {blanks + "1:30" + blanks, true, 0.0010416666666666667},
      {blanks + "12/31/1999", true, 36525},
      {"1/1/2000 " + blanks + "10:00" + blanks, true, 36526.416666666664},
      {"12/31/" + std::string(70000, '0') + "1999", true, 36525},
      {std::string(40, ' ') + "12/31/1999 23:59:59", true, 36525.99998842592},
      {"1/1/2000 10:00" + blanks + "1", false, 0},
      // Fraction digits from the first zero weight on add nothing, the one just past the table
      // of weights and those far beyond it included.
      {"0." + std::string(kFractionScaleCount - 1, '0') + "9", true, 0},
      {"0." + std::string(kFractionScaleCount, '0') + "9", true, 0},
      {"0." + std::string(70000, '0') + "9", true, 0},
  };
  for (const auto& c : cases)
    varok_test::ExpectRead(TextToTime, WideTextToTime, c.text, c.accepted, c.days);
}

TEST_F(TimeReader, WideUnitsOutsideAsciiReject) {
  // 0x012F and 0x0120 share their low byte with "/" and the blank.
  const char* const texts[] = {"12/31/1999", "1:30", "1/1/2000 10:00"};
  const WideChar units[] = {0x012F, 0x0120, 0x0131, 0x00A0, 0xFF1A};
  for (const char* text : texts) {
    for (WideChar unit : units) {
      varok_test::WideString wide = Widen(text);
      // The unit goes in after the second one. A reader that looked at low bytes only would take
      // 0x0131 for "1" and accept the third text as 1/11/2000 10:00.
      wide.insert(wide.begin() + 2, unit);
      double days = kUntouched;
      EXPECT_FALSE(WideTextToTime(wide.c_str(), &days)) << text << " with " << std::hex << unit;
      EXPECT_EQ(days, kUntouched);
    }
  }
}

TEST(ReferenceYear, IsReadFromTheLocalClockOnFirstNeed) {
  SetReferenceYearForTesting(0);
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  // A clock set before the earliest reference year counts as that year, so the expected value is
  // raised in the same way.
  const unsigned year = now.wYear < kEarliestReferenceYear ? kEarliestReferenceYear : now.wYear;
  double days = kUntouched;
  ASSERT_TRUE(TextToDate("1/1", &days));
  EXPECT_EQ(days, static_cast<double>(DayNumber(1, 1, year)));
  EXPECT_EQ(ReferenceYear(), year);
  SetReferenceYearForTesting(0);
}

// DayNumber itself has no upper limit: 5 June 2079 gives 65536, and refusing it is left to the
// readers. Its arguments run day, month, year, whereas slashed texts put the month first.
TEST(DayNumber, CountsFromTheFirstOfJanuary1900) {
  const struct {
    unsigned day, month, year;
    uint32_t number;
    // clang-format off
  } cases[] = {
      {1, 1, 1900, 1},       {28, 2, 1900, 59},     {29, 2, 1900, 60},     {1, 3, 1900, 61},
      {31, 12, 1900, 366},   {1, 1, 1901, 367},     {31, 12, 1999, 36525}, {1, 1, 2000, 36526},
      {29, 2, 2000, 36585},  {31, 12, 2078, 65380}, {4, 6, 2079, 65535},   {5, 6, 2079, 65536},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DayNumber(c.day, c.month, c.year), c.number)
        << c.month << "/" << c.day << "/" << c.year;
}

// An empty text rejects here, though the duration reader takes it as 0.
TEST(TimeOfDay, ReadsTheTextAfterADate) {
  const struct {
    const char* text;
    bool accepted;
    double fraction;
    // clang-format off
  } cases[] = {
      {"12:00", true, 0.5},     {" 6:00 ", true, 0.25}, {":30", true, 0.020833333333333332},
      {"0:00:01", true, 1.1574074074074073e-05},         {"", kNo, 0},
      {":", kNo, 0},            {"12", kNo, 0},         {"12:00:00:00", kNo, 0},
  };
  // clang-format on
  for (const auto& c : cases)
    varok_test::ExpectRead(TextToTimeOfDay, TextToTimeOfDay, c.text, c.accepted, c.fraction);
}

// TextToTime hands a text to one reader only when the unit after its leading blanks and digits
// rules the other out; on texts of every shape it must answer as trying both in turn does.
TEST(TimeReaderChoice, AnswersAsTryingTheDurationThenTheDate) {
  SetReferenceYearForTesting(2026);
  static const char* const kPieces[] = {"1", "12", "1999", " ", "  ", ":",    ".",
                                        "/", "-",  "5",    "x", "31", "23:59"};
  // A fixed seed and plain remainders give the same texts with every standard library, which the
  // library's distributions would not promise, so a failure can be repeated.
  std::mt19937 random(1999);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // Draws 0 to 6 pieces, the empty text included. Pieces join without a separator, so "1" and
    // "12" make 112.
    for (size_t n = random() % 7; n > 0; --n)
      text += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
    // Both start from the same value, so when both ways reject, the comparison of bits also shows
    // that neither wrote its output.
    double both = kUntouched, chosen = kUntouched;
    // The date reader runs only if the duration reader refused, so a text that both accepted would
    // count as a duration.
    const bool accepted = TextToDuration(text.c_str(), &both) || TextToDate(text.c_str(), &both);
    ASSERT_EQ(TextToTime(text.c_str(), &chosen), accepted) << '"' << text << '"';
    ASSERT_EQ(varok_test::Bits(chosen), varok_test::Bits(both)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace varok
