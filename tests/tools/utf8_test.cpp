/*
 * Checks the UTF-8 validator and the conversions to and from UTF-16. Going to UTF-16 and back must
 * return the same bytes, while UTF-16 that has no UTF-8 form is replaced and not passed on.
 */
#include "utf8.h"

#include <gtest/gtest.h>

namespace varok_tool {
namespace {

// Well-formed lead and continuation bytes are not enough. C0 80 spells U+0000 in more bytes than
// it needs, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000, one past
// the last code point.
TEST(Utf8, ValidatesEveryFormOfSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // clang-format off
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "0x1A and 12/31/1999", true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation", "a\x80", false},
      {"truncated at end", "a\xC3", false},
      {"truncated before ascii", "\xE2\x82" "a", false},
      {"overlong two bytes", "\xC0\x80", false},
      {"overlong three bytes", "\xE0\x80\x80", false},
      {"overlong four bytes", "\xF0\x80\x80\x80", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"byte FF", "\xFF", false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(Utf8, ConvertsToUtf16WithSurrogatePairsAndBack) {
  std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  WideText wide = Utf8ToUtf16(text);
  // U+1F600 needs a pair: less 0x10000 it is 0xF600, whose upper bits 0x3D give D83D and whose
  // lower ten, 0x200, give DE00.
  const varok::WideChar expected[] = {0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00};
  // Must hold before the loop, which reads five units.
  ASSERT_EQ(wide.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(wide[i], expected[i]) << "unit " << i;
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf8, UnpairedSurrogateBecomesReplacementCharacter) {
  // D800 calls for a low surrogate next, but 0x62 is none. Only the surrogate is replaced, and the
  // b after it is kept.
  WideText lone = {0x61, 0xD800, 0x62};
  EXPECT_EQ(Utf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b");
  WideText trailing = {0xDC00};
  EXPECT_EQ(Utf16ToUtf8(trailing), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace varok_tool
