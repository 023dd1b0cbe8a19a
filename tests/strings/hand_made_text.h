// Helpers that look at and build AString objects byte by byte, the way another module's copy of
// the inline code sees them: fields at their packed offsets, the share count in front of the
// characters, buffers from vrk_malloc.
#ifndef VAROK_TESTS_STRINGS_HAND_MADE_TEXT_H
#define VAROK_TESTS_STRINGS_HAND_MADE_TEXT_H

#include <cstring>

#include "varok/astring.h"

namespace varok_test {

// Packed field offsets: vptr, allocator byte, chars, length, capacity.
constexpr size_t kCharsOffset = sizeof(void*) + 1;
constexpr size_t kLengthOffset = kCharsOffset + sizeof(char*);
constexpr size_t kCapacityOffset = kLengthOffset + 4;

template <class T>
T ReadField(const varok::AString& text, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(&text) + offset, sizeof value);
  return value;
}
template <class T>
void WriteField(varok::AString& text, size_t offset, T value) {
  std::memcpy(reinterpret_cast<char*>(&text) + offset, &value, sizeof value);
}

// The share-count byte of the buffer that `text` answers (the object must have a buffer).
inline uint8_t& ShareCountOf(const varok::AString& text) {
  return *reinterpret_cast<uint8_t*>(const_cast<char*>(text.CStr()) - 1);
}

inline bool HasBuffer(const varok::AString& text) {
  return ReadField<char*>(text, kCharsOffset) != nullptr;
}

// Gives `text` (which must have no buffer) a buffer made by hand, as another module would make
// it: its own vrk_malloc block of exactly the size of `chars`, with the share count `count`.
inline void InstallHandMadeBuffer(varok::AString& text, const char* chars, uint8_t count) {
  const uint32_t length = static_cast<uint32_t>(std::strlen(chars));
  char* block = static_cast<char*>(varok::vrk_malloc(length + 2));
  block[0] = static_cast<char>(count);
  std::memcpy(block + 1, chars, length + 1);
  WriteField<char*>(text, kCharsOffset, block + 1);
  WriteField<uint32_t>(text, kLengthOffset, length);
  WriteField<uint32_t>(text, kCapacityOffset, length);
}

// An AString with a hand-made buffer whose count claims `count` further holders. Those holders do
// not exist, so before it goes the count is put back to 0 and the destructor frees the block.
class HandMadeText {
 public:
  HandMadeText(const char* chars, uint8_t count) { InstallHandMadeBuffer(text_, chars, count); }
  ~HandMadeText() {
    if (HasBuffer(text_)) ShareCountOf(text_) = 0;
  }
  HandMadeText(const HandMadeText&) = delete;
  HandMadeText& operator=(const HandMadeText&) = delete;

  const varok::AString& text() const { return text_; }
  uint8_t count() const { return ShareCountOf(text_); }

 private:
  varok::AString text_;
};

}  // namespace varok_test

#endif  // VAROK_TESTS_STRINGS_HAND_MADE_TEXT_H
