// Reading a text as one of the boolean words.
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cwctype>

#include "platform/platform.h"
#include "textconv/boolean_words.h"
#include "varok/text.h"

namespace varok {
namespace {

int CompareNoCase(const char* a, const char* b) { return platform::_stricmp(a, b); }
int CompareNoCase(const WideChar* a, const WideChar* b) { return platform::_wcsicmp(a, b); }

// The words in the order they are tried: the true words, then the false words, each list in its
// order. Bit i of a word set stands for the word at index i here, so the lowest set bit is the
// first word to try.
constexpr size_t kWordCount = kTrueWordCount + kFalseWordCount;
static_assert(kWordCount <= 16, "a word set fits 16 bits");
using WordSet = uint16_t;

template <typename Unit>
constexpr const Unit* WordAt(const BooleanWordLists<Unit>& words, size_t index) {
  return index < kTrueWordCount ? words.trueWords[index] : words.falseWords[index - kTrueWordCount];
}

constexpr size_t WordLength(const char* word) {
  size_t length = 0;
  while (word[length] != 0) ++length;
  return length;
}

// kWordsByFirstLetter[c]: the words that begin with the lower-case ASCII letter c.
constexpr std::array<WordSet, 128> WordsByFirstLetter() {
  std::array<WordSet, 128> sets{};
  for (size_t i = 0; i < kWordCount; ++i)
    sets[static_cast<unsigned char>(WordAt(kBooleanWords, i)[0])] |= static_cast<WordSet>(1u << i);
  return sets;
}
constexpr std::array<WordSet, 128> kWordsByFirstLetter = WordsByFirstLetter();

// A case-insensitive comparison folds each character with the run-time's tolower (towlower for
// wide text) before comparing, and no word's first letter changes when folded; so a word can
// equal the text only if it begins with the text's folded first character. Comparing only those
// words, in list order, gives the answer of comparing all thirteen. A decimal digit is never
// changed by folding, in any locale, which keeps numbers, the commonest texts, off the fold.
// Answers the folded first character, or 0 when no word begins with it.
char FoldedFirstLetter(char first) {
  if (first >= '0' && first <= '9') return 0;
  int folded = std::tolower(static_cast<unsigned char>(first));
  return folded > 0 && folded < 128 && kWordsByFirstLetter[folded] != 0 ? static_cast<char>(folded)
                                                                        : 0;
}
WideChar FoldedFirstLetter(WideChar first) {
  if (first >= u'0' && first <= u'9') return 0;
  if (first >= 0xD800 && first <= 0xDFFF) return 0;  // a surrogate folds to itself
  wint_t folded = std::towlower(static_cast<wint_t>(first));
  return folded > 0 && folded < 128 && kWordsByFirstLetter[folded] != 0
             ? static_cast<WideChar>(folded)
             : 0;
}

// kWordsByLength[n]: the words of n characters; no word is as long as kBooleanWordWidth.
constexpr std::array<WordSet, kBooleanWordWidth + 1> WordsByLength() {
  std::array<WordSet, kBooleanWordWidth + 1> sets{};
  for (size_t i = 0; i < kWordCount; ++i)
    sets[WordLength(WordAt(kBooleanWords, i))] |= static_cast<WordSet>(1u << i);
  return sets;
}
constexpr std::array<WordSet, kBooleanWordWidth + 1> kWordsByLength = WordsByLength();
static_assert(kWordsByLength[kBooleanWordWidth] == 0,
              "every word is shorter than the lists' width");

// The number of units before the text's NUL, or kBooleanWordWidth when there are at least that
// many; reads no further than the NUL.
template <typename Unit>
size_t BoundedLength(const Unit* text) {
  size_t length = 0;
  while (length < kBooleanWordWidth && text[length] != 0) ++length;
  return length;
}

// Folding changes no character into NUL or out of it, so a text can equal only a word of its own
// length, and (see FoldedFirstLetter) only one that begins with its folded first letter. Trying
// only those words, in the lists' order, gives the answer of trying all thirteen; the whole text
// must match a word (no trimming, no prefixes).
template <typename Unit>
bool ReadBooleanWord(const Unit* text, const BooleanWordLists<Unit>& words, bool* value) {
  if (text == nullptr || *text == 0) return false;
  const Unit first = FoldedFirstLetter(*text);
  if (first == 0) return false;
  WordSet candidates =
      kWordsByFirstLetter[static_cast<size_t>(first)] & kWordsByLength[BoundedLength(text)];
  while (candidates != 0) {
    const unsigned index = static_cast<unsigned>(__builtin_ctz(candidates));
    if (CompareNoCase(text, WordAt(words, index)) == 0) {
      *value = index < kTrueWordCount;
      return true;
    }
    candidates = static_cast<WordSet>(candidates & (candidates - 1));
  }
  return false;
}

}  // namespace

bool TextToBool(const char* text, bool* value) {
  return ReadBooleanWord(text, kBooleanWords, value);
}

bool WideTextToBool(const WideChar* text, bool* value) {
  return ReadBooleanWord(text, kWideBooleanWords, value);
}

}  // namespace varok
