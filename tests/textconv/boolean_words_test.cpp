#include <gtest/gtest.h>

#include "textconv/text_readers.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Widen;

struct WordCase {
  const char* text;
  bool accepted;
  uint8_t flag;  // when accepted
};

// Case is ignored, nothing is trimmed, and the digits are left to the number reader.
constexpr WordCase kWordCases[] = {
    {"on", true, 1},           {"YES", true, 1},         {"y", true, 1},
    {"True", true, 1},         {"t", true, 1},           {"It Just Works", true, 1},
    {"unbelievable!", true, 1}, {"off", true, 0},        {"No", true, 0},
    {"N", true, 0},            {"FALSE", true, 0},       {"Nil", true, 0},
    {"yeah, right", true, 0},  {"Yeah, Right", true, 0}, {" yes", false, 0},
    {"yes ", false, 0},        {"ye", false, 0},         {"yess", false, 0},
    {"unbelievable", false, 0}, {"yeah,right", false, 0}, {"1", false, 0},
    {"0", false, 0},           {"", false, 0},
};

TEST(BooleanWords, NarrowAndWideReadTheSameWords) {
  for (const WordCase& c : kWordCases) {
    uint8_t narrow = 7, wide = 7;
    EXPECT_EQ(TextToBool(c.text, &narrow), c.accepted) << c.text;
    EXPECT_EQ(WideTextToBool(Widen(c.text).c_str(), &wide), c.accepted) << c.text;
    const uint8_t expected = c.accepted ? c.flag : 7;  // a rejected text leaves the flag alone
    EXPECT_EQ(narrow, expected) << c.text;
    EXPECT_EQ(wide, expected) << c.text;
  }
}

TEST(BooleanWords, NullTextIsNoWord) {
  uint8_t flag = 7;
  EXPECT_FALSE(TextToBool(nullptr, &flag));
  EXPECT_FALSE(WideTextToBool(nullptr, &flag));
  EXPECT_EQ(flag, 7);
}

TEST(BooleanWords, WideTextOutsideAsciiIsNoWord) {
  uint8_t flag = 7;
  varok_test::WideString text = Widen("yes");
  text[1] = static_cast<WideChar>(0x0435);  // Cyrillic small ie, looks like "e"
  EXPECT_FALSE(WideTextToBool(text.c_str(), &flag));
  EXPECT_EQ(flag, 7);
}

}  // namespace
}  // namespace varok
