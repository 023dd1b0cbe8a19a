// Reading a text as one of the boolean words.
#include <array>
#include <cctype>
#include <cstddef>
#include <cwctype>

#include "platform/platform.h"
#include "textconv/boolean_words.h"
#include "textconv/text_readers.h"

namespace varok {
namespace {

int CompareNoCase(const char* a, const char* b) { return platform::_stricmp(a, b); }
int CompareNoCase(const WideChar* a, const WideChar* b) { return platform::_wcsicmp(a, b); }

// The first letters of the words (all lower-case ASCII), from the lists themselves.
constexpr std::array<bool, 128> FirstLetters() {
  std::array<bool, 128> first{};
  for (const auto& word : kBooleanWords.trueWords) first[static_cast<unsigned char>(word[0])] = true;
  for (const auto& word : kBooleanWords.falseWords) first[static_cast<unsigned char>(word[0])] = true;
  return first;
}
constexpr std::array<bool, 128> kFirstLetters = FirstLetters();

// A case-insensitive comparison folds each character with the run-time's tolower (towlower for
// wide text) before comparing, and no word's first letter changes when folded; so a word can
// equal the text only if it begins with the text's folded first character. Comparing only those
// words, in list order, gives the answer of comparing all thirteen. A decimal digit is never
// changed by folding, in any locale, which keeps numbers, the commonest texts, off the fold.
// Answers the folded first character, or 0 when no word begins with it.
char FoldedFirstLetter(char first) {
  if (first >= '0' && first <= '9') return 0;
  int folded = std::tolower(static_cast<unsigned char>(first));
  return folded > 0 && folded < 128 && kFirstLetters[folded] ? static_cast<char>(folded) : 0;
}
WideChar FoldedFirstLetter(WideChar first) {
  if (first >= u'0' && first <= u'9') return 0;
  if (first >= 0xD800 && first <= 0xDFFF) return 0;  // a surrogate folds to itself
  wint_t folded = std::towlower(static_cast<wint_t>(first));
  return folded > 0 && folded < 128 && kFirstLetters[folded] ? static_cast<WideChar>(folded) : 0;
}

// Folding changes no character into NUL or out of it, so a text can equal only a word of its own
// length. Answers whether the text (whose first unit is not NUL) has exactly `length` units,
// reading no further than its NUL.
template <typename Unit>
bool HasLength(const Unit* text, size_t length) {
  for (size_t i = 1; i < length; ++i)
    if (text[i] == 0) return false;
  return text[length] == 0;
}

template <typename Unit>
size_t WordLength(const Unit* word) {
  size_t length = 0;
  while (word[length] != 0) ++length;
  return length;
}

// Whether the text equals `word`, tried only for words that begin with its folded first letter
// and have its length.
template <typename Unit>
bool IsWord(const Unit* text, Unit first, const Unit* word) {
  return word[0] == first && HasLength(text, WordLength(word)) && CompareNoCase(text, word) == 0;
}

// The true words are tried before the false words, each list in its order; the whole text must
// match a word (no trimming, no prefixes).
template <typename Unit>
bool ReadBooleanWord(const Unit* text, const BooleanWordLists<Unit>& words, uint8_t* flag) {
  if (text == nullptr || *text == 0) return false;
  const Unit first = FoldedFirstLetter(*text);
  if (first == 0) return false;
  for (const Unit* word : words.trueWords) {
    if (IsWord(text, first, word)) {
      *flag = 1;
      return true;
    }
  }
  for (const Unit* word : words.falseWords) {
    if (IsWord(text, first, word)) {
      *flag = 0;
      return true;
    }
  }
  return false;
}

}  // namespace

bool TextToBool(const char* text, uint8_t* flag) {
  return ReadBooleanWord(text, kBooleanWords, flag);
}

bool WideTextToBool(const WideChar* text, uint8_t* flag) {
  return ReadBooleanWord(text, kWideBooleanWords, flag);
}

}  // namespace varok
