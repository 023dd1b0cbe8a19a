#include "support/number_corpora.h"

#include <algorithm>
#include <random>

namespace varok {
namespace bench {

const std::vector<std::string> kIntegers = {"42",    "7",  "123", "-17", "1000",
                                            "65535", "+8", "0",   "99",  "2024"};
const std::vector<std::string> kDecimals = {"-0.5",   "3.14159", "0.25", "2.5",
                                            "-12.75", "100.01",  "0.3",  "1.1"};
const std::vector<std::string> kExponents = {"1e3",     "2.5e-3", "-4.2E+5",
                                             "6.02e23", "1E-7",   "9.81e0"};
const std::vector<std::string> kHex = {"0x1A", "0XfF", "0x7fff", "0xDEADBEEF", "0x10", "0xabc"};
const std::vector<std::string> kDigits17 = {
    "3.1415926535897931",     "0.10000000000000001", "12345678901234567",   "-2.7182818284590451",
    "1.7976931348623157e308", "9007199254740993",    "0.33333333333333331", "4.9406564584124654",
    "1234567890123456789",    "0.123456789012345678"};
const std::vector<std::string> kWords = {"hello", "yes", "abc", "no", "true", "none"};

std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>* part : parts)
    all.insert(all.end(), part->begin(), part->end());
  return all;
}

std::vector<std::string> Mix() {
  std::vector<std::string> one =
      Join({&kIntegers, &kDecimals, &kExponents, &kHex, &kDigits17, &kWords});
  std::vector<std::string> mix;
  for (int copy = 0; copy < 16; ++copy) mix.insert(mix.end(), one.begin(), one.end());
  std::shuffle(mix.begin(), mix.end(), std::mt19937(20261223));
  return mix;
}

std::vector<std::string> ShortTexts() { return Join({&kIntegers, &kDecimals}); }

}  // namespace bench
}  // namespace varok
