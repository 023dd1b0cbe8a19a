#include "support/number_corpora.h"

#include <algorithm>
#include <random>

namespace varok {
namespace bench {

// Integers of one to nineteen digits, most of them short, some signed.
const std::vector<std::string> kIntegers = {"42",
                                            "7",
                                            "123",
                                            "-17",
                                            "1000",
                                            "65535",
                                            "+8",
                                            "0",
                                            "99",
                                            "2024",
                                            "5",
                                            "-3",
                                            "360",
                                            "86400",
                                            "123456",
                                            "-9876543",
                                            "2147483647",
                                            "4294967296",
                                            "-1234567890123",
                                            "9007199254740991"};
// Fractions with and without a sign, of one to six fraction digits.
const std::vector<std::string> kDecimals = {"-0.5",   "3.14159", "0.25",  "2.5",   "-12.75",
                                            "100.01", "0.3",     "1.1",   "+1.25", "-3.5",
                                            "0.125",  "-0.001",  "99.99", "+0.75", "-273.15"};
// Exponents: short and long mantissas, signed and unsigned exponents of one to three digits.
const std::vector<std::string> kExponents = {"1e3",    "2.5e-3",   "-4.2E+5", "6.02e23",
                                             "1E-7",   "9.81e0",   "-1e-6",   "5e+2",
                                             "1.5E10", "-7.25e-2", "3e100",   "1.0e-3"};
const std::vector<std::string> kHex = {"0x1A", "0XfF", "0x7fff", "0xDEADBEEF", "0x10", "0xabc"};
// 17 to 19 significant digits, mostly as a double is printed with all its digits ("%.17g"):
// fractions, a few with an exponent, and two integers.
const std::vector<std::string> kDigits17 = {
    "3.1415926535897931",     "0.10000000000000001",  "-2.7182818284590451",
    "0.33333333333333331",    "4.9406564584124654",   "0.123456789012345678",
    "0.12345678901234567",    "-0.98765432109876543", "123456789.01234567",
    "1.2345678901234567e-05", "-9.8765432109876543",  "1.4142135623730951",
    "0.57721566490153286",    "1.6180339887498949",   "-0.69314718055994531",
    "6.0221407600000001e+23", "12345678901234567",    "1234567890123456789"};
const std::vector<std::string> kWords = {"hello", "yes", "abc", "no", "true", "none"};

std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>* part : parts)
    all.insert(all.end(), part->begin(), part->end());
  return all;
}

std::vector<std::string> Shuffled(const std::vector<std::string>& texts) {
  std::vector<std::string> shuffled;
  for (int copy = 0; copy < 16; ++copy) shuffled.insert(shuffled.end(), texts.begin(), texts.end());
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20261223));
  return shuffled;
}

std::vector<std::string> Mix() {
  return Shuffled(Join({&kIntegers, &kDecimals, &kExponents, &kHex, &kDigits17, &kWords}));
}

// Integers of up to four digits, signed fractions and short exponents: the texts a reading of
// user input sees most.
std::vector<std::string> ShortTexts() {
  std::vector<std::string> texts;
  for (const std::vector<std::string>* part : {&kIntegers, &kDecimals, &kExponents})
    for (const std::string& text : *part)
      if (text.size() <= 7) texts.push_back(text);
  return Shuffled(texts);
}

}  // namespace bench
}  // namespace varok
