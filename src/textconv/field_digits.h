// The digits of a date or time-of-day field, accumulated in a 16-bit field.
#ifndef VAROK_SRC_TEXTCONV_FIELD_DIGITS_H
#define VAROK_SRC_TEXTCONV_FIELD_DIGITS_H

#include <cstdint>

namespace varok {

constexpr uint32_t kFieldLimit = 0xFFFF;

// field = field * 10 + digit. Answers false, leaving the field as it was, once the value would
// not fit in 16 bits: such a field rejects its text instead of wrapping into a small number.
// Leading zeros are harmless.
inline bool AppendFieldDigit(uint32_t& field, uint8_t digitByte) {
  const uint32_t next = field * 10 + (digitByte - '0');
  if (next > kFieldLimit) return false;
  field = next;
  return true;
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_FIELD_DIGITS_H
