// The pieces of the readers' direct paths for the commonest short texts ("12:30:00",
// "1999-12-31", "12/31/1999 23:59"): fields of a few digits at fixed places, read without the
// table scan. A direct path answers only for a text that has its exact shape and otherwise leaves
// the text to the scan; where it answers, the scan would read the same fields and run the same
// end checks, which the direct path shares with it, so both give the same answer and bits.
#ifndef VAROK_SRC_TEXTCONV_SHORT_TEXTS_H
#define VAROK_SRC_TEXTCONV_SHORT_TEXTS_H

#include <cstdint>

#include "textconv/text_units.h"

namespace varok {

// What a direct path made of a text: accepted (the result is stored), rejected by the end checks
// (the result is untouched, and the scan would reject too), or not of its shape (the scan reads
// the text).
enum class ShortReading : uint8_t { kAccepted, kRejected, kOtherShape };

// The digit a unit stands for, or a value above 9 for any other unit (a wide unit outside ASCII
// included, through NarrowUnit).
template <typename Unit>
inline unsigned DigitOf(Unit unit) {
  return static_cast<unsigned>(NarrowUnit(unit)) - '0';
}

// Reads a field of one to kMaxDigits digits at `p` into `value` and moves `p` past them; false,
// with `p` and `value` unspecified, when `p` is not at a digit. A digit right after the last one
// read stays unread: the caller's test for the unit that must follow the field rejects the shape.
// Four digits stay below the 16-bit limit of a date field, so no field needs a range test here.
template <unsigned kMaxDigits, typename Unit>
inline bool ReadShortField(const Unit*& p, uint32_t& value) {
  static_assert(kMaxDigits >= 1 && kMaxDigits <= 4, "four digits stay below 65536");
  unsigned digit = DigitOf(*p);
  if (digit > 9) return false;
  value = digit;
  ++p;
  for (unsigned i = 1; i < kMaxDigits; ++i) {
    digit = DigitOf(*p);
    if (digit > 9) break;
    value = value * 10 + digit;
    ++p;
  }
  return true;
}

// The fields of a short clock text, "a:b" or "a:b:c", as written; `third` is 0 with one colon.
struct ClockFields {
  uint32_t first = 0, second = 0, third = 0;
  unsigned colons = 0;
};

// Reads "a:b" or "a:b:c" at `p`, each field of one or two digits, and moves `p` past it; false,
// with `p` and `fields` unspecified, for any other start. The caller tests what follows.
template <typename Unit>
inline bool ReadClockFields(const Unit*& p, ClockFields& fields) {
  if (!ReadShortField<2>(p, fields.first) || *p != Unit(':')) return false;
  ++p;
  if (!ReadShortField<2>(p, fields.second)) return false;
  fields.colons = 1;
  if (*p != Unit(':')) return true;
  ++p;
  fields.colons = 2;
  return ReadShortField<2>(p, fields.third);
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_SHORT_TEXTS_H
