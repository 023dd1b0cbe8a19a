// The number reader against a plain model of its grammar: the class table and the transition
// table looked up byte by byte, and the value built exactly as the arithmetic is written, one
// double operation at a time (scale divided by 10 per fraction digit, the base squared at run
// time). The reader reads digit runs in inner loops and folds its tables; on every generated text
// both must agree, acceptance and all 64 bits of the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "double_bits.h"
#include "textconv/number_grammar.h"
#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

namespace ng = number_grammar;

bool ModelTextToNumber(const std::string& text, double* value) {
  unsigned state = 0;
  double mantissa = 0.0, scale = 1.0;
  uint32_t exponent = 0;
  bool negative = false, exponentNegative = false;
  for (unsigned char byte : text) {
    uint8_t cls = ng::kClasses[byte];
    if (cls == 0xFF) return false;
    uint16_t entry = ng::kTransitions[cls][state];
    unsigned action = entry >> 8;
    if (action == ng::kReject) return false;
    state = entry & 0xFF;
    unsigned d = byte >= 'a' ? byte - 'a' + 10 : byte >= 'A' ? byte - 'A' + 10 : byte - '0';
    switch (action) {
      case ng::kSignAction: negative = byte == '-'; break;
      case ng::kIntegerDigit:
        mantissa = mantissa * 10;
        mantissa = mantissa + d;
        break;
      case ng::kFractionDigit:
        scale = scale / 10;
        mantissa = mantissa + d * scale;
        break;
      case ng::kExponentSign: exponentNegative = byte == '-'; break;
      // The reader keeps exponents from 65535 up at 65535, its choice for exponents that do not
      // fit 16 bits; every such exponent overflows or underflows a double anyway.
      case ng::kExponentDigit: exponent = std::min<uint32_t>(exponent * 10 + d, 0xFFFF); break;
      case ng::kHexDigit:
        mantissa = mantissa * 16;
        mantissa = mantissa + d;
        break;
      default: break;
    }
  }
  if (!ng::kAccepts[state]) return false;
  double base = exponentNegative ? 0.1 : 10.0;
  if (mantissa != 0.0) {  // squaring up to infinity would turn a zero mantissa into NaN
    if (exponent & 1) mantissa = mantissa * base;
    for (exponent >>= 1; exponent != 0; exponent >>= 1) {
      base = base * base;
      if (exponent & 1) mantissa = mantissa * base;
    }
  }
  *value = negative ? -mantissa : mantissa;
  return true;
}

// Mostly number-shaped texts, long digit runs (past 2^53, past the fraction weights) included,
// and a share of texts from the grammar's whole alphabet and beyond.
std::string GeneratedText(std::mt19937& random) {
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  std::string text;
  auto digits = [&](unsigned most, const char* alphabet, unsigned size) {
    for (unsigned n = below(most + 1); n > 0; --n) text += alphabet[below(size)];
  };
  if (below(4) == 0) {
    digits(24, "0123456789 +-.eExXaAfFbB9,\t", 27);
    return text;
  }
  if (below(3) == 0) text += below(2) ? " " : "  ";
  if (below(4) == 0) text += below(2) ? "-" : "+";
  if (below(6) == 0) {
    text += below(2) ? "0x" : "00X";
    digits(18, "0123456789abcdefABCDEF", 22);
    return text;
  }
  digits(below(5) == 0 ? 340 : 22, "0123456789", 10);
  if (below(2)) {
    text += '.';
    digits(below(5) == 0 ? 340 : 22, "0123456789", 10);
  }
  if (below(3) == 0) {
    text += below(2) ? 'e' : 'E';
    if (below(2)) text += below(2) ? '-' : '+';
    digits(below(8) == 0 ? 7 : 3, "0123456789", 10);
  }
  if (below(5) == 0) text += "  ";
  return text;
}

TEST(NumberReader, AgreesWithThePlainModelOnGeneratedTexts) {
  std::mt19937 random(20261223);
  int accepted = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::string text = GeneratedText(random);
    double expected = -1.0, narrow = -1.0, wide = -1.0;
    const bool accepts = ModelTextToNumber(text, &expected);
    accepted += accepts;
    ASSERT_EQ(TextToNumber(text.c_str(), &narrow), accepts) << '"' << text << '"';
    // Longer wide texts are the subject of the wide readers' own tests.
    const bool wideAccepts =
        text.size() < 32 && WideTextToNumber(varok_test::Widen(text).c_str(), &wide);
    if (text.size() < 32) {
      ASSERT_EQ(wideAccepts, accepts) << '"' << text << '"';
    }
    if (!accepts) continue;
    ASSERT_EQ(varok_test::Bits(narrow), varok_test::Bits(expected)) << '"' << text << '"';
    if (wideAccepts) {
      ASSERT_EQ(varok_test::Bits(wide), varok_test::Bits(expected)) << '"' << text << '"';
    }
  }
  EXPECT_GT(accepted, 100000) << "the generator should mostly make numbers";
}

// Every combination of the pieces at which the reader's shortcuts change course: the integers
// that stay exact (up to 2^53, 15 digits untested), runs of fraction digits of every length
// around the reader's steps and up to and past the last weight, exponents at the edges of the
// powers of ten and of the 16-bit exponent, hex digits around 2^53, and what may follow (blanks,
// a rejected unit).
std::vector<std::string> EdgeTexts() {
  const std::string zeros(340, '0');
  const std::vector<std::string> prefixes = {"", "-", "+", " "};
  const std::vector<std::string> integers = {"",
                                             "0",
                                             "7",
                                             "000000000000000000007",
                                             "123456789",
                                             "1234567890",
                                             "900719925474099",
                                             "9007199254740992",
                                             "9007199254740993",
                                             "12345678901234567",
                                             "1234567890123456789",
                                             "12345678901234567890",
                                             zeros + "5"};
  std::vector<std::string> fractions = {"", ".", ".0", "." + zeros, "." + zeros + "1"};
  for (const size_t digits :
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 19, 20, 318, 321, 322, 323, 324, 325, 330}) {
    std::string fraction = ".";
    for (size_t i = 0; i < digits; ++i) fraction += static_cast<char>('1' + (i * 7) % 9);
    fractions.push_back(fraction);
  }
  const std::vector<std::string> exponents = {
      "",       "e0",   "e-0",    "E+0",  "e7",    "e15",   "e16",  "e-16",   "e22",
      "e23",    "e-23", "E+308",  "e309", "e-308", "e-324", "e512", "e65535", "e65536",
      "e99999", "e007", "e-0007", "e",    "e+",    "e-",    "e+-1", "ee1"};
  const std::vector<std::string> suffixes = {"", " ", "  ", "x", " 1"};
  std::vector<std::string> texts;
  // Hex digits around 2^53, after one zero or several and an "x" or "X".
  for (const char* zeros : {"0x", "00X", "0"})
    for (const char* digits : {"", "0", "1A", "fffffffffffff", "1fffffffffffff", "20000000000000",
                               "20000000000001", "ffffffffffffffff", "dEaDbEeF"})
      for (const std::string& prefix : prefixes)
        for (const std::string& suffix : suffixes)
          texts.push_back(prefix + zeros + digits + suffix);
  for (const std::string& prefix : prefixes)
    for (const std::string& integer : integers)
      for (const std::string& fraction : fractions)
        for (const std::string& exponent : exponents)
          for (const std::string& suffix : suffixes)
            texts.push_back(prefix + integer + fraction + exponent + suffix);
  return texts;
}

TEST(NumberReader, AgreesWithThePlainModelAtTheEdgesOfItsShortcuts) {
  for (const std::string& text : EdgeTexts()) {
    double expected = -1.0, narrow = -1.0, wide = -1.0;
    const bool accepts = ModelTextToNumber(text, &expected);
    ASSERT_EQ(TextToNumber(text.c_str(), &narrow), accepts) << '"' << text << '"';
    ASSERT_EQ(WideTextToNumber(varok_test::Widen(text).c_str(), &wide), accepts)
        << '"' << text << '"';
    if (!accepts) continue;
    ASSERT_EQ(varok_test::Bits(narrow), varok_test::Bits(expected)) << '"' << text << '"';
    ASSERT_EQ(varok_test::Bits(wide), varok_test::Bits(expected)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace varok
