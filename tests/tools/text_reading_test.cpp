/*
 * Checks ReadText, which puts one text to the word, number and time readers separately and also
 * records what the library's narrow and wide string values make of it. The first test pins chosen
 * texts, the second checks on random ones that the separate readings explain the string values'
 * answers, and the last covers a text outside ASCII.
 */
#include "text_reading.h"

#include <gtest/gtest.h>

#include <random>

namespace varok_tool {
namespace {

// The readers do not exclude each other: "42" is both a number and a duration, yet its value is
// 42.0 because the number comes first. With two parts, "1:30" means minutes and seconds, 90 s, and
// noon adds half a day to a date's value.
TEST(TextReading, AsksEachReaderOnItsOwn) {
  struct Case {
    const char* text;
    bool isWord, isNumber;
    TimeKind time;
    double ansiDouble;
  };
  const Case cases[] = {
      {"Yes", true, false, TimeKind::kNone, 1.0},
      {"nil", true, false, TimeKind::kNone, 0.0},
      {"0x1A", false, true, TimeKind::kNone, 26.0},
      {"42", false, true, TimeKind::kDuration, 42.0},  // a number first, a duration too
      {"1:30", false, false, TimeKind::kDuration, 90.0 / 86400},
      {"12/31/1999", false, false, TimeKind::kDate, 36525.0},
      {"1999-12-31 12:00", false, false, TimeKind::kDate, 36525.5},
      {"hello", false, false, TimeKind::kNone, 0.0},
      {"", false, false, TimeKind::kDuration, 0.0},
  };
  for (const Case& c : cases) {
    TextReading r;
    ASSERT_TRUE(ReadText(c.text, &r)) << c.text;
    EXPECT_EQ(r.isWord, c.isWord) << c.text;
    EXPECT_EQ(r.isNumber, c.isNumber) << c.text;
    EXPECT_EQ(r.time, c.time) << c.text;
    EXPECT_EQ(r.ansiDouble, c.ansiDouble) << c.text;
    // The texts are all ASCII, so the wide form must give exactly the value of the narrow one.
    EXPECT_EQ(r.wideDouble, c.ansiDouble) << c.text;
  }
}

// The string values take the first reading that applies: word, number, time. So what the tool
// says about each reader must predict what the library's values answer, for any text.
TEST(TextReading, ReadersPredictWhatTheStringValuesAnswer) {
  // Made of the characters that words, numbers, dates and times are written with, so that random
  // texts have a chance of being accepted by a reader.
  const char alphabet[] = " 0123456789+-.:/eExXaFtTrueyesnoOffil";
  std::mt19937 random(20261223);
  // Both ends of the range are included. The array's last element is the terminating NUL, so the
  // last usable index is its size less 2.
  std::uniform_int_distribution<size_t> length(0, 20), pick(0, sizeof alphabet - 2);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
    TextReading r;
    ASSERT_TRUE(ReadText(text, &r)) << text;
    double expected = 0.0;
    bool expectedBool = false;
    // The order of these branches is the rule under test. For a text that is both number and
    // duration, such as "42", the number must win and the days are ignored; if no reader applies,
    // 0 and false remain.
    if (r.isWord) {
      expected = r.word ? 1.0 : 0.0;
      expectedBool = r.word;
    } else if (r.isNumber) {
      expected = r.number;
      expectedBool = r.number != 0;
    } else if (r.time != TimeKind::kNone) {
      expected = r.days;
      expectedBool = r.days != 0;
    }
    // Compared exactly, with no tolerance: the string value has to arrive at the same double as
    // the separate reader.
    ASSERT_EQ(r.ansiDouble, expected) << '"' << text << '"';
    ASSERT_EQ(r.ansiBool, expectedBool) << '"' << text << '"';
    ASSERT_EQ(r.wideDouble, r.ansiDouble)
        << '"' << text << "\": an ASCII text reads alike in both forms";
    ASSERT_EQ(r.wideBool, r.ansiBool) << '"' << text << '"';
  }
}

TEST(TextReading, TextsOutsideAsciiAreReadAsNothing) {
  TextReading r;
  // ReadText still succeeds: a text that no reader accepts is a valid result, not a failure.
  ASSERT_TRUE(ReadText("\xC3\xA9", &r));  // "é": one byte pair narrow, one unit wide
  EXPECT_FALSE(r.isWord || r.isNumber || r.time != TimeKind::kNone);
  EXPECT_EQ(r.ansiDouble, 0.0);
  EXPECT_EQ(r.wideDouble, 0.0);
  EXPECT_FALSE(r.wideBool);
}

}  // namespace
}  // namespace varok_tool
