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
    const uint64_t head = AString::LoadWord(chars), tail = AString::LoadWord(chars + count - 8);
    if (!AString::HasZeroByte(head) && !AString::HasZeroByte(tail)) {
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
    words[w] = AString::FoldWord(word);
  }
  KeyPrefix prefix;
  prefix.high = words[0];
  prefix.low = words[1];
  prefix.ends = kept < 16;
  return prefix;
}

// text.Compare(0, length, other, otherLength) where `mine` is the prefix of `text` and `theirs`
// that of the `otherLength` characters at `other`; only the sign is the same. Up to the first
// difference both prefixes read the same folded bytes, and a text that ends or stops there reads
// 0, below any character: so differing prefixes order as they do, read as unsigned numbers.
// Equal prefixes of which one ends leave the order to the lengths, and two longer texts (at least
// 16 characters each) to the characters from the 17th on.
inline int32_t ComparePrefixed(const AString& text, const KeyPrefix& mine, const char* other,
                               uint32_t otherLength, const KeyPrefix& theirs) {
  if (mine.high != theirs.high) return mine.high < theirs.high ? -1 : 1;
  if (mine.low != theirs.low) return mine.low < theirs.low ? -1 : 1;
  if (!mine.ends && !theirs.ends)
    return text.Compare(16, AString::kAll, other + 16, otherLength - 16);
  const uint32_t length = text.Length();
  return length < otherLength ? -1 : (length == otherLength ? 0 : 1);
}

}  // namespace varok

#endif  // VAROK_SRC_STRINGS_KEY_PREFIX_H
