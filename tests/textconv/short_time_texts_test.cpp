// The direct paths of the duration and date readers (the commonest short shapes, read without the
// table scan) against the scans alone, on texts built around every boundary of those shapes:
// field widths, the last unit of a field's range and the first past it, fractions of seconds,
// two-digit and missing years under reference years that move the last day, separators, blanks
// before, between and after, and texts longer than a wide buffer of 31 units would hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "double_bits.h"
#include "textconv/reference_year.h"
#include "textconv/scanned_time_readers.h"
#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Bits;
using varok_test::Widen;

constexpr double kUntouched = -12345.0;

// Every combination of one piece from each list, in order.
std::vector<std::string> Products(const std::vector<std::vector<std::string>>& lists) {
  std::vector<std::string> texts{""};
  for (const std::vector<std::string>& pieces : lists) {
    std::vector<std::string> longer;
    for (const std::string& start : texts)
      for (const std::string& piece : pieces) longer.push_back(start + piece);
    texts.swap(longer);
  }
  return texts;
}

// Reads `text` narrow and wide through TextToDuration, TextToDate and TextToTime, and through
// the scans alone; every pair must agree on the answer and the bits, a rejection leaving the
// result untouched. Counts the texts that some reader accepted, so that a table which stops
// reaching acceptance shows.
class ShortTimeTexts : public ::testing::Test {
 protected:
  void TearDown() override { SetReferenceYearForTesting(0); }

  template <typename Unit>
  void ExpectSame(const Unit* text, const std::string& label) {
    using Read = bool (*)(const Unit*, double*);
    const struct {
      const char* name;
      Read direct;
      Read scan;
    } readers[] = {
        {"duration", DirectDuration<Unit>, ScanDuration},
        {"date", DirectDate<Unit>, ScanDate},
        {"time", DirectTime<Unit>, ScanTime<Unit>},
    };
    for (const auto& reader : readers) {
      double direct = kUntouched, scanned = kUntouched;
      const bool accepted = reader.direct(text, &direct);
      ASSERT_EQ(accepted, reader.scan(text, &scanned)) << reader.name << ' ' << label;
      ASSERT_EQ(Bits(direct), Bits(scanned)) << reader.name << ' ' << label;
      accepted_ += accepted;
    }
  }

  void ExpectSameTexts(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      ExpectSame(text.c_str(), '"' + text + '"');
      ExpectSame(Widen(text).c_str(), "wide \"" + text + '"');
    }
  }

  template <typename Unit>
  static bool DirectDuration(const Unit* text, double* days) {
    return ReadDuration(text, days);
  }
  template <typename Unit>
  static bool DirectDate(const Unit* text, double* days) {
    return ReadDate(text, days);
  }
  template <typename Unit>
  static bool DirectTime(const Unit* text, double* days) {
    return ReadTime(text, days);
  }
  template <typename Unit>
  static bool ScanTime(const Unit* text, double* days) {
    return ScanDuration(text, days) || ScanDate(text, days);
  }

  static bool ReadDuration(const char* text, double* days) { return TextToDuration(text, days); }
  static bool ReadDuration(const WideChar* text, double* days) {
    return WideTextToDuration(text, days);
  }
  static bool ReadDate(const char* text, double* days) { return TextToDate(text, days); }
  static bool ReadDate(const WideChar* text, double* days) { return WideTextToDate(text, days); }
  static bool ReadTime(const char* text, double* days) { return TextToTime(text, days); }
  static bool ReadTime(const WideChar* text, double* days) { return WideTextToTime(text, days); }

  size_t accepted_ = 0;
};

TEST_F(ShortTimeTexts, DurationsReadAsTheScanReadsThem) {
  SetReferenceYearForTesting(2026);
  // Empty, one, two and three digits, at and past each bound (24 hours, 60 minutes and seconds).
  const std::vector<std::string> fields = {"",   "0",  "7",  "00",  "09",  "23", "24",
                                           "59", "60", "99", "000", "100", "123"};
  const std::vector<std::string> tails = {"",  ".", ".5", ".25", ".05", ".000000000000000000001",
                                          " ", ":", "x",  ".5.", ". ",  ".5 "};
  ExpectSameTexts(Products({fields, {":"}, fields, tails}));
  ExpectSameTexts(Products({fields, {":"}, fields, {":"}, fields, tails}));
  // Four fields and leading blanks are the scan's alone; a digit or a field too many declines.
  const std::vector<std::string> few = {"", "1", "23", "24", "59", "60"};
  ExpectSameTexts(Products({{"", " ", "1:"}, few, {":"}, few, {":"}, few, {"", ".5", "1"}}));
  EXPECT_GT(accepted_, 0u);
}

TEST_F(ShortTimeTexts, DatesReadAsTheScanReadsThem) {
  // Month and day fields, then years: empty, at and past each bound, two digits on either side
  // of the reference year's window, leading zeros past four digits, and past 16 bits.
  const std::vector<std::string> monthsAndDays = {"",   "0",  "1",  "2",  "01",   "12",   "13",
                                                  "29", "30", "31", "32", "1999", "65536"};
  const std::vector<std::string> years = {"",     "0",    "00",   "75",   "76",   "79",   "100",
                                          "1899", "1900", "2000", "2078", "2079", "9999", "01999"};
  const std::vector<std::string> separators = {"/", "-"};
  const std::vector<std::string> ends = {"", " ", " 23:59", "x", "/", "-"};
  for (const uint16_t reference : {2026, 2030, 2080}) {
    SetReferenceYearForTesting(reference);
    ExpectSameTexts(Products({monthsAndDays, separators, monthsAndDays, ends}));
    ExpectSameTexts(Products({monthsAndDays, separators, monthsAndDays, separators, years, ends}));
  }
  EXPECT_GT(accepted_, 0u);
}

TEST_F(ShortTimeTexts, DatesWithATimeOfDayReadAsTheScanReadsThem) {
  SetReferenceYearForTesting(2026);
  const std::vector<std::string> dates = {"12/31/1999", "2/29/2000", "1999-12-31", "12/31",
                                          "6/4/2079",   "2/29/2001", " 1/1/2000",  "1999-12"};
  // One or two blanks, each time field empty, one, two or three digits, at and past 24 and 60,
  // with a fraction, a fourth field, trailing blanks or more text.
  const std::vector<std::string> blanks = {" ", "  "};
  const std::vector<std::string> fields = {"", "0", "00", "9", "23", "24", "59", "60", "123"};
  const std::vector<std::string> tails = {"", " ", ".5", ":", ":1", " 1", "x"};
  ExpectSameTexts(Products({dates, blanks, fields, {":"}, fields, tails}));
  ExpectSameTexts(Products({dates, blanks, fields, {":"}, fields, {":"}, fields, tails}));
  ExpectSameTexts(Products({dates, {"", " ", "  x", " 12", " :"}}));
  EXPECT_GT(accepted_, 0u);
}

TEST_F(ShortTimeTexts, LongAndNonAsciiTextsReadAsTheScanReadsThem) {
  SetReferenceYearForTesting(2026);
  // Texts whose first 31 units have a short shape and whose rest decides, read whole.
  const std::string pad(31, ' ');
  const std::vector<std::string> texts = {
      "12/31/1999 23:59:59" + pad,     "12:30:00" + pad,   "1:59.5" + std::string(40, '0'),
      "12/31/1999 23:59" + pad + "1",  "1:30" + pad + "1", pad + "12/31/1999",
      "1:59." + std::string(400, '9'), "1999-12-31" + pad,
  };
  ExpectSameTexts(texts);
  // A wide unit outside ASCII at each place of a short text declines the direct path as the
  // scan rejects it, also where its low byte is a digit, a separator or a blank.
  for (const std::string text : {"12/31/1999 23:59:59", "12:30:00.5"}) {
    for (const WideChar unit : {WideChar{0x0131}, WideChar{0x012F}, WideChar{0x013A},
                                WideChar{0x0120}, WideChar{0x0100}}) {
      for (size_t at = 0; at <= text.size(); ++at) {
        varok_test::WideString wide = Widen(text);
        wide.insert(wide.begin() + static_cast<std::ptrdiff_t>(at), unit);
        ExpectSame(wide.c_str(), '"' + text + "\" with a wide unit at " + std::to_string(at));
      }
    }
  }
  EXPECT_GT(accepted_, 0u);
}

}  // namespace
}  // namespace varok
