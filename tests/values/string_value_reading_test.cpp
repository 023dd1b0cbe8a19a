// The reading of a string value as a number or a boolean answers what its readers answer when
// tried one after the other (the boolean words, the number grammar, the time readers): the
// entry's shortcuts for the texts that begin with a sign or digits must give the same answers,
// to the sign of a zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "textconv/double_bits.h"
#include "textconv/wide_text.h"
#include "values/string_value_reading.h"
#include "varok/text.h"

namespace varok {
namespace {

// The readers in their order, each on its own, with nothing skipped.
double InOrder(const std::string& text) {
  bool word = false;
  double value = 0.0;
  if (TextToBool(text.c_str(), &word)) return word ? 1.0 : 0.0;
  if (TextToNumber(text.c_str(), &value)) return value;
  if (TextToTime(text.c_str(), &value)) return value;
  return 0.0;
}

// Every prefix (none, a sign, a blank) before zero to six digits, followed by every ending that
// the entry tells apart: the end, a time's separators, and what only the number grammar takes.
std::vector<std::string> LeadingDigitTexts() {
  const char* const prefixes[] = {"", "-", "+", " ", "-+"};
  const char* const digitRuns[] = {"",     "0",    "7",    "00",    "42",    "007",   "123",
                                   "2024", "9999", "0000", "10000", "65535", "99999", "123456"};
  const char* const endings[] = {"",       ":",   "-",  "/", ":30",  ":30:00",
                                 "-12-31", "/12", " ",  ".", ".5",   "e2",
                                 "x1",     "a",   "-5", "+", ":00 ", "/31/1999"};
  std::vector<std::string> texts;
  for (const char* prefix : prefixes)
    for (const char* digits : digitRuns)
      for (const char* ending : endings) texts.push_back(std::string(prefix) + digits + ending);
  return texts;
}

TEST(StringValueReading, LeadingDigitsReadAsTheReadersInOrderRead) {
  for (const std::string& text : LeadingDigitTexts()) {
    const double expected = InOrder(text);
    const bool expectedBool = expected != 0.0 && !std::isnan(expected);
    const varok_test::WideString wide = varok_test::Widen(text);
    EXPECT_EQ(varok_test::Bits(ReadStringAsDouble(text.c_str())), varok_test::Bits(expected))
        << '"' << text << '"';
    EXPECT_EQ(varok_test::Bits(ReadStringAsDouble(wide.c_str())), varok_test::Bits(expected))
        << "wide \"" << text << '"';
    EXPECT_EQ(ReadStringAsBool(text.c_str()), expectedBool) << '"' << text << '"';
    EXPECT_EQ(ReadStringAsBool(wide.c_str()), expectedBool) << "wide \"" << text << '"';
  }
}

// A wide unit outside ASCII after the digits is no end, no separator and no digit, whatever its
// low byte (the NUL, a separator, a digit).
TEST(StringValueReading, AWideUnitOutsideAsciiEndsNoShortcut) {
  for (const WideChar unit : {0x0100, 0x012D, 0x012F, 0x013A, 0x0131, 0xFF1A}) {
    varok_test::WideString text = varok_test::Widen("12");
    text.push_back(unit);
    EXPECT_EQ(ReadStringAsDouble(text.c_str()), 0.0) << "unit " << unsigned(unit);
    EXPECT_FALSE(ReadStringAsBool(text.c_str())) << "unit " << unsigned(unit);
  }
}

}  // namespace
}  // namespace varok
