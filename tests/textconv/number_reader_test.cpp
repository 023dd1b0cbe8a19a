#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "double_bits.h"
#include "reader_check.h"
#include "textconv/fraction_scales.h"
#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Bits;
using varok_test::Widen;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUntouched = -12345.0;

struct NumberCase {
  const char* text;
  bool accepted;
  double value;  // compared bit for bit when accepted
};

constexpr bool kNo = false;

const NumberCase kNumberCases[] = {
    // integers, signs and blanks
    {"42", true, 42},
    {"  42  ", true, 42},
    {"+42", true, 42},
    {"-42", true, -42},
    {"-0", true, -0.0},
    {"007", true, 7},
    {"7 ", true, 7},
    {"0", true, 0},
    {"- 42", kNo, 0},
    {"--42", kNo, 0},
    {"+", kNo, 0},
    {"0 ", kNo, 0},
    {"1 2", kNo, 0},
    {"1,5", kNo, 0},
    {"\t1", kNo, 0},
    {"", kNo, 0},
    {"   ", kNo, 0},
    // points and fractions: each digit adds d * (1/10/10...), so most fractions miss the
    // nearest double
    {"1.", true, 1},
    {".5", true, 0.5},
    {"-.5", true, -0.5},
    {"0.5", true, 0.5},
    {"0.1", true, 0.1},
    {"1.1", true, 1.1},
    {"0.3", true, 0.30000000000000004},
    {"3.14159", true, 0x1.921f9f01b866fp+1},
    {"0.1234567890123456789", true, 0x1.f9add3746f65fp-4},
    {"1.5 ", true, 1.5},
    {"0.", kNo, 0},
    {".", kNo, 0},
    {"-.", kNo, 0},
    {"1.2.3", kNo, 0},
    // exponents: powers of 10.0 or of the double 0.1 by repeated squaring
    {"1e3", true, 1000},
    {"1E+3", true, 1000},
    {"1e5 ", true, 100000},
    {"1.e2", true, 100},
    {"0E5", true, 0},
    {"2.5e-3", true, 0.0025000000000000005},
    {"1e-5", true, 0x1.4f8b588e368f4p-17},
    {"123.456e-7", true, 0x1.9e3fe580f549ap-17},
    {"1e22", true, 1e22},
    {"1e23", true, 0x1.52d02c7e14af6p+76},
    {"1e400", true, kInf},
    {"-1e400", true, -kInf},
    {"1e-400", true, 0},
    {"1e", kNo, 0},
    {"e5", kNo, 0},
    {"1e+", kNo, 0},
    {"1e5e5", kNo, 0},
    {".e5", kNo, 0},
    // exponents past 16 bits saturate; a zero mantissa stays zero whatever the exponent
    {"1e65537", true, kInf},
    {"1e-65537", true, 0},
    {"0e99999", true, 0},
    {"0.0e999", true, 0},
    {"-0e99999", true, -0.0},
    {"1e0000000000000000000000001", true, 10},
    // hexadecimal: no sign, no point, no exponent, no trailing blank
    {"0x1A", true, 26},
    {"0XfF", true, 255},
    {"0x1e", true, 30},
    {"00x10", true, 16},
    {"0x00ff", true, 255},
    {"0x", kNo, 0},
    {"-0x1", kNo, 0},
    {"x1", kNo, 0},
    {"1x1", kNo, 0},
    {"0x1.5", kNo, 0},
    {"0x1 ", kNo, 0},
    {"0x1g", kNo, 0},
    {"0xE+1", kNo, 0},
    {"1A", kNo, 0},
    // past 2^53 the digits are added in rounded double arithmetic
    {"9007199254740993", true, 9007199254740992.0},
    {"99999999999999999", true, 0x1.6345785d8a001p+56},
    {"12345678901234567890123", true, 0x1.4ea15b273b38ap+73},
    {"1234567890123456789012345678901234567890", true, 0x1.d064903ae06e0p+129},
    {"0x123456789ABCDEF01", true, 0x1.23456789abcdfp+64},
};

TEST(NumberReader, NarrowAndWideGiveTheExactValue) {
  for (const NumberCase& c : kNumberCases)
    varok_test::ExpectRead(TextToNumber, WideTextToNumber, c.text, c.accepted, c.value);
}

TEST(NumberReader, LongTextsAreReadWhole) {
  const std::string forty = "1234567890123456789012345678901234567890";
  const std::string padded = std::string(70000, ' ') + "5" + std::string(70000, ' ');
  const std::string tinyFraction = "0." + std::string(400, '0') + "1";  // weights reach 0.0
  const struct {
    std::string text;
    bool accepted;
    double value;
  } cases[] = {
      {forty, true, 0x1.d064903ae06e0p+129},
      {std::string(31, ' ') + "42", true, 42},
      {padded, true, 5},
      {tinyFraction, true, 0},
      {"1" + std::string(400, '0'), true, kInf},
      {std::string(70000, '1') + ",", false, 0},
  };
  for (const auto& c : cases)
    varok_test::ExpectRead(TextToNumber, WideTextToNumber, c.text, c.accepted, c.value);
}

TEST(NumberReader, WideUnitsOutsideAsciiReject) {
  // 0x0130 and 0x0120 share their low byte with "0" and the blank; 0xFF11 is a full-width "1".
  const WideChar units[] = {0x0130, 0x0120, 0x00B2, 0xFF11, 0xD835};
  for (WideChar unit : units) {
    varok_test::WideString text = Widen("12");
    text.insert(text.begin() + 1, unit);
    double value = kUntouched;
    EXPECT_FALSE(WideTextToNumber(text.c_str(), &value)) << std::hex << unit;
    EXPECT_EQ(value, kUntouched);
  }
}

// Every unit of a number is read by its whole value: a unit outside ASCII whose low byte is the
// sign, zero, point, digit, exponent letter or end it replaces rejects the text wherever it is.
TEST(NumberReader, AWideUnitRejectsWhereverItsLowByteWouldBeRead) {
  const char* const texts[] = {"-0.5e-3", "+1.25E+2", "0.25", "3.14159e0", "1e3", "0x1A", "42"};
  for (const char* narrow : texts) {
    const varok_test::WideString ascii = Widen(narrow);
    for (size_t i = 0; i < ascii.size(); ++i) {
      for (const WideChar high : {WideChar{0x0100}, WideChar{0xFF00}}) {
        varok_test::WideString text = ascii;
        text[i] = static_cast<WideChar>(high | text[i]);
        double value = kUntouched;
        EXPECT_FALSE(WideTextToNumber(text.c_str(), &value)) << narrow << " unit " << i;
        EXPECT_EQ(value, kUntouched);
      }
    }
  }
}

TEST(NumberReader, FractionWeightsMatchRunTimeDivision) {
  volatile double ten = 10.0;  // keeps the divisions at run time
  double scale = 1.0;
  for (size_t k = 0; k < kFractionScaleCount; ++k) {
    ASSERT_EQ(Bits(kFractionScales[k]), Bits(scale)) << "weight " << k;
    scale = scale / ten;
  }
  EXPECT_EQ(scale, 0.0);
}

}  // namespace
}  // namespace varok
