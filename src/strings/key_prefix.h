// The name map's view of a key's first 16 characters, kept beside a key that is compared often,
// and the comparison that decides on it where it can. Both agree with AString::Compare: letters
// fold to lower case (ASCII), a shorter text orders first.
#ifndef VAROK_SRC_STRINGS_KEY_PREFIX_H
#define VAROK_SRC_STRINGS_KEY_PREFIX_H

#include <cstdint>
#include <cstring>

#include "varok/astring.h"

namespace varok {

// Folded, the first character in the highest byte, 0 from the first NUL or the end on; `ends`
// when the text ends or stops at a NUL within the 16. Byte-packed, as it sits in the map's
// nodes beside a byte-packed AString.
#pragma pack(push, 1)
struct KeyPrefix {
  uint64_t high = 0, low = 0;
  bool ends = false;
};
#pragma pack(pop)

// AString's private word helpers, which this file alone may reach (AString names it a friend).
struct KeyPrefixWords {
  static uint64_t Load(const char* p) noexcept { return AString::LoadWord(p); }
  static uint64_t Fold(uint64_t word) noexcept { return AString::FoldWord(word); }
  static bool HasZeroByte(uint64_t word) noexcept { return AString::HasZeroByte(word); }
  static int32_t CompareNoCase(const char* a, const char* b, uint32_t count) noexcept {
    return AString::CompareNoCase(a, b, count);
  }
};

// AString::Compare's folding of one character.
constexpr uint64_t FoldKeyCharacter(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The prefix of the `length` characters at `chars` (read up to the first NUL among the 16).
// A lookup computes it for the caller's key, so it is kept short: the characters before the
// first NUL or the end, at most 16, go into a zero-filled block once (a key of 8 to 16 characters
// without a NUL in two loads of eight), which is then assembled and folded a word at a time.
inline KeyPrefix PrefixOf(const char* chars, uint32_t length) noexcept {
  const uint32_t count = length < 16 ? length : 16;
  unsigned char bytes[16] = {};
  uint32_t kept = 0;
  if (count >= 8) {
    // The two loads cover the `count` characters (overlapping below 16); when neither holds a
    // NUL, all of them are kept. The second store ends at `count`, so the rest stays 0.
    const uint64_t head = KeyPrefixWords::Load(chars);
    const uint64_t tail = KeyPrefixWords::Load(chars + count - 8);
    if (!KeyPrefixWords::HasZeroByte(head) && !KeyPrefixWords::HasZeroByte(tail)) {
      std::memcpy(bytes, &head, 8);
      std::memcpy(bytes + count - 8, &tail, 8);
      kept = count;
    }
  }
  if (kept == 0) {
    while (kept < count && chars[kept] != '\0') {
      bytes[kept] = static_cast<unsigned char>(chars[kept]);
      ++kept;
    }
  }
  // Assembled first byte highest (compilers make this a load and a byte swap), then folded,
  // which treats every byte alike and leaves the zero bytes 0. Built in locals: the fields of
  // the packed struct may lie at any address.
  uint64_t words[2];
  for (int w = 0; w < 2; ++w) {
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | bytes[8 * w + i];
    words[w] = KeyPrefixWords::Fold(word);
  }
  KeyPrefix prefix;
  prefix.high = words[0];
  prefix.low = words[1];
  prefix.ends = kept < 16;
  return prefix;
}

// The order of two texts of at least 16 characters each whose first 16 agree (folded): that of
// their characters from the 17th on, then of their lengths. Out of line, so that the tree walks
// that call ComparePrefixed keep their registers for the walk; few comparisons get here.
[[gnu::noinline]] inline int32_t CompareAfterPrefixes(const char* chars, uint32_t length,
                                                      const char* other, uint32_t otherLength) {
  const uint32_t rest = length - 16, otherRest = otherLength - 16;
  const int32_t difference =
      KeyPrefixWords::CompareNoCase(chars + 16, other + 16, rest < otherRest ? rest : otherRest);
  if (difference != 0) return difference;
  return rest < otherRest ? -1 : (rest == otherRest ? 0 : 1);
}

// The sign of AString's comparison of the text `text` (whose Chars() and Length() give its
// characters) with the `otherLength` characters at `other`, where `mine` and `theirs` are their
// prefixes. Up to the first difference both prefixes read the same folded bytes, and a text that
// ends or stops there reads 0, below any character: so differing prefixes order as they do, read
// as unsigned numbers. Equal prefixes of which one ends leave the order to the lengths, and two
// longer texts (at least 16 characters each, no NUL among them) to the characters from the 17th
// on. The text itself is read only then: on the way down a tree, most nodes decide by prefix.
template <class Text>
inline int32_t ComparePrefixed(const Text& text, const KeyPrefix& mine, const char* other,
                               uint32_t otherLength, const KeyPrefix& theirs) {
  if (mine.high != theirs.high) return mine.high < theirs.high ? -1 : 1;
  if (mine.low != theirs.low) return mine.low < theirs.low ? -1 : 1;
  const uint32_t length = text.Length();
  if (!mine.ends && !theirs.ends)
    return CompareAfterPrefixes(text.Chars(), length, other, otherLength);
  return length < otherLength ? -1 : (length == otherLength ? 0 : 1);
}

}  // namespace varok

#endif  // VAROK_SRC_STRINGS_KEY_PREFIX_H
