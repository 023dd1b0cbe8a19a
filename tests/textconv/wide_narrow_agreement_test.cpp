#include <gtest/gtest.h>

#include <random>
#include <string>

#include "double_bits.h"
#include "textconv/reference_year.h"
#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Bits;
using varok_test::Widen;

// Texts built from the pieces the grammars know, and a few they do not, so that many texts are
// accepted by one reader or another and many are rejected late.
std::string GeneratedText(std::mt19937& random) {
  // clang-format off
  static const char* const kPieces[] = {
      "0",  "1",   "7",  "9",  "12", "31", "1999", "2000", " ",  "  ", "+",    "-",      ".",
      "e",  "E",   "x",  "X",  "0x", "a",  "F",    ":",    "/",  "-",  "\t",   ",",      "yes",
      "No", "TRUE", "nIl", "t", "It Just Works", "yeah, right", "65536", "00000000000000000001"};
  // clang-format on
  std::uniform_int_distribution<size_t> pieceCount(1, 8);
  std::uniform_int_distribution<size_t> piece(0, sizeof kPieces / sizeof kPieces[0] - 1);
  std::string text;
  for (size_t n = pieceCount(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

TEST(WideAndNarrowReaders, AgreeOnGeneratedAsciiTexts) {
  SetReferenceYearForTesting(2026);
  std::mt19937 random(20260417);
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string text = GeneratedText(random);
    const varok_test::WideString wide = Widen(text);

    bool narrowFlag = false, wideFlag = false;
    const bool word = TextToBool(text.c_str(), &narrowFlag);
    EXPECT_EQ(word, WideTextToBool(wide.c_str(), &wideFlag)) << text;
    EXPECT_EQ(narrowFlag, wideFlag) << text;

    double narrowValue = -1.5, wideValue = -1.5;
    const bool number = TextToNumber(text.c_str(), &narrowValue);
    EXPECT_EQ(number, WideTextToNumber(wide.c_str(), &wideValue)) << text;
    EXPECT_EQ(Bits(narrowValue), Bits(wideValue)) << text;

    narrowValue = wideValue = -1.5;
    const bool time = TextToTime(text.c_str(), &narrowValue);
    EXPECT_EQ(time, WideTextToTime(wide.c_str(), &wideValue)) << text;
    EXPECT_EQ(Bits(narrowValue), Bits(wideValue)) << text;
    accepted += number + time;
  }
  // The generator must reach the accepting paths, or the agreement says little.
  EXPECT_GT(accepted, 400);
  SetReferenceYearForTesting(0);
}

}  // namespace
}  // namespace varok
