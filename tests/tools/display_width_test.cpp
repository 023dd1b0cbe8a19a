/*
 * Checks how many terminal columns a UTF-8 text takes, and how a text is cut into pieces of a
 * given number of columns. Cutting depends on the same measure: a piece is full by its columns,
 * not by its bytes or characters.
 */
#include "display_width.h"

#include <gtest/gtest.h>

namespace varok_tool {
namespace {

// Marks that attach to the character before them add nothing: e with U+0301 is 1 column, and an
// emoji with a skin tone is 2, not 4. A Hangul initial counts 2 and the medial after it 0, so the
// pair is as wide as one finished syllable.
TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    const char* name;
    const char* text;
    size_t width;
  };
  // clang-format off
  const Case cases[] = {
      {"ASCII", "hello", 5},
      {"empty", "", 0},
      {"Latin-1 letter", "\xC3\xA9t\xC3\xA9", 3},
      {"e and a combining acute", "e\xCC\x81", 1},
      {"combining marks in a row", "a\xCC\x81\xCC\xA3", 1},
      {"CJK ideographs", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6},
      {"Hangul syllable", "\xED\x95\x9C", 2},
      {"Hangul jamo, initial and medial", "\xE1\x84\x80\xE1\x85\xA1", 2},
      {"fullwidth letter", "\xEF\xBC\xA1", 2},
      {"halfwidth katakana", "\xEF\xBD\xB1", 1},
      {"emoji", "\xF0\x9F\x98\x80", 2},
      {"emoji with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2},
      {"zero width joiner and space", "a\xE2\x80\x8D\xE2\x80\x8B" "b", 2},
      {"variation selector", "\xE2\x9D\xA4\xEF\xB8\x8F", 1},
      {"soft hyphen", "\xC2\xAD", 1},
      {"CJK extension B", "\xF0\xA0\x80\x80", 2},
      {"unassigned in the CJK block", "\xE9\xBF\xBF", 2},
      {"last code point", "\xF4\x8F\xBF\xBF", 1},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.name;
}

TEST(DisplayWidth, SplitsByColumnsKeepingMarksWithTheirLetter) {
  using Pieces = std::vector<std::string>;
  // The last piece may be shorter than the width, and an empty text still gives one empty piece,
  // not an empty list.
  EXPECT_EQ(SplitToWidth("abcde", 2), (Pieces{"ab", "cd", "e"}));
  EXPECT_EQ(SplitToWidth("", 3), (Pieces{""}));
  // The e fills the second column and its accent, 0 columns wide, must still join it, so the first
  // piece has three characters. The literal is broken before b because a hexadecimal escape would
  // otherwise take b as a further digit.
  EXPECT_EQ(SplitToWidth("ae\xCC\x81"
                         "b",
                         2),
            (Pieces{"ae\xCC\x81", "b"}));
  // A wide character never straddles two pieces, and one wider than the width stands alone.
  EXPECT_EQ(SplitToWidth("a\xE6\x97\xA5"
                         "b",
                         2),
            (Pieces{"a", "\xE6\x97\xA5", "b"}));
  // Each character needs 2 columns where 1 is allowed, so it gets a piece of its own, with no
  // empty piece before it.
  EXPECT_EQ(SplitToWidth("\xE6\x97\xA5\xE6\x9C\xAC", 1), (Pieces{"\xE6\x97\xA5", "\xE6\x9C\xAC"}));
}

}  // namespace
}  // namespace varok_tool
