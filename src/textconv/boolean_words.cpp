// Reading a text as one of the boolean words.
#include "platform/platform.h"
#include "textconv/boolean_words.h"
#include "textconv/text_readers.h"

namespace varok {
namespace {

int CompareNoCase(const char* a, const char* b) { return platform::_stricmp(a, b); }
int CompareNoCase(const WideChar* a, const WideChar* b) { return platform::_wcsicmp(a, b); }

// The true words are tried before the false words, each list in its order; the whole text must
// match a word (no trimming, no prefixes).
template <typename Unit>
bool ReadBooleanWord(const Unit* text, const BooleanWordLists<Unit>& words, uint8_t* flag) {
  if (text == nullptr || *text == 0) return false;
  for (const Unit* word : words.trueWords) {
    if (CompareNoCase(text, word) == 0) {
      *flag = 1;
      return true;
    }
  }
  for (const Unit* word : words.falseWords) {
    if (CompareNoCase(text, word) == 0) {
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
