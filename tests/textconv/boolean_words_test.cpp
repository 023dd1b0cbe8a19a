/*
 * Reads a table of words with the narrow and the wide boolean reader and expects the same answer
 * and value from both. Separate tests give them a null pointer and a look-alike letter outside
 * ASCII. The result variable is preset each time, so a store made on rejection shows.
 */
#include <gtest/gtest.h>

#include "varok/text.h"
#include "wide_text.h"

namespace varok {
namespace {

using varok_test::Widen;

struct WordCase {
  const char* text;
  bool accepted;
  bool value;  // when accepted
};

// Case is ignored, nothing is trimmed, and the digits are left to the number reader.
// clang-format off
constexpr WordCase kWordCases[] = {
    {"on", true, true},           {"YES", true, true},         {"y", true, true},
    {"True", true, true},         {"t", true, true},           {"It Just Works", true, true},
    {"unbelievable!", true, true}, {"off", true, false},        {"No", true, false},
    {"N", true, false},            {"FALSE", true, false},       {"Nil", true, false},
    {"yeah, right", true, false},  {"Yeah, Right", true, false}, {" yes", false, false},
    {"yes ", false, false},        {"ye", false, false},         {"yess", false, false},
    {"unbelievable", false, false}, {"yeah,right", false, false}, {"1", false, false},
    {"0", false, false},           {"", false, false},
};
// clang-format on

TEST(BooleanWords, NarrowAndWideReadTheSameWords) {
  for (const WordCase& c : kWordCases) {
    // Both starting values are needed: from false alone, a reader that accepts "off" without
    // storing, or one that clears the result on rejecting "1", would pass.
    for (const bool before : {false, true}) {
      bool narrow = before, wide = before;
      EXPECT_EQ(TextToBool(c.text, &narrow), c.accepted) << c.text;
      EXPECT_EQ(WideTextToBool(Widen(c.text).c_str(), &wide), c.accepted) << c.text;
      const bool expected = c.accepted ? c.value : before;  // a rejected text leaves it alone
      EXPECT_EQ(narrow, expected) << c.text << " over " << before;
      EXPECT_EQ(wide, expected) << c.text << " over " << before;
    }
  }
}

TEST(BooleanWords, NullTextIsNoWord) {
  // Starts true so that a reader storing false before it looks at the pointer is caught.
  bool value = true;
  EXPECT_FALSE(TextToBool(nullptr, &value));
  EXPECT_FALSE(WideTextToBool(nullptr, &value));
  EXPECT_TRUE(value);
}

TEST(BooleanWords, WideTextOutsideAsciiIsNoWord) {
  bool value = false;
  varok_test::WideString text = Widen("yes");
  // Only the middle unit changes, so the rejection comes from it alone.
  text[1] = static_cast<WideChar>(0x0435);  // Cyrillic small ie, looks like "e"
  EXPECT_FALSE(WideTextToBool(text.c_str(), &value));
  EXPECT_FALSE(value);
}

}  // namespace
}  // namespace varok
