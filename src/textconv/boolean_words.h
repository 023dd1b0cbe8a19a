// The boolean words, held once as narrow and once as wide text with the same letters. The wide
// lists are built from the narrow ones at compile time, so the two cannot drift apart.
#ifndef VAROK_SRC_TEXTCONV_BOOLEAN_WORDS_H
#define VAROK_SRC_TEXTCONV_BOOLEAN_WORDS_H

#include <cstddef>

#include "varok/config.h"

namespace varok {

// Room for the longest word ("unbelievable!") and its NUL.
constexpr size_t kBooleanWordWidth = 16;
constexpr size_t kTrueWordCount = 7;
constexpr size_t kFalseWordCount = 6;

// The two ordered word lists in one code-unit type; each word is NUL-terminated.
template <typename Unit>
struct BooleanWordLists {
  Unit trueWords[kTrueWordCount][kBooleanWordWidth];
  Unit falseWords[kFalseWordCount][kBooleanWordWidth];
};

// Stored exactly as compared: lower case, with the blank and comma of "yeah, right".
constexpr BooleanWordLists<char> kBooleanWords = {
    {"on", "yes", "y", "true", "t", "it just works", "unbelievable!"},
    {"off", "no", "n", "false", "nil", "yeah, right"},
};

namespace detail {
constexpr BooleanWordLists<WideChar> WidenBooleanWords(const BooleanWordLists<char>& narrow) {
  BooleanWordLists<WideChar> wide{};
  for (size_t w = 0; w < kTrueWordCount; ++w)
    for (size_t i = 0; i < kBooleanWordWidth; ++i)
      wide.trueWords[w][i] = static_cast<WideChar>(narrow.trueWords[w][i]);
  for (size_t w = 0; w < kFalseWordCount; ++w)
    for (size_t i = 0; i < kBooleanWordWidth; ++i)
      wide.falseWords[w][i] = static_cast<WideChar>(narrow.falseWords[w][i]);
  return wide;
}
}  // namespace detail

// The same words as UTF-16 text (every letter is ASCII, so widening is a plain copy).
constexpr BooleanWordLists<WideChar> kWideBooleanWords = detail::WidenBooleanWords(kBooleanWords);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_BOOLEAN_WORDS_H
