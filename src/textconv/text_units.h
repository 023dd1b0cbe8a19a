// The byte that a code unit of a text stands for in the text readers' grammars.
#ifndef VAROK_SRC_TEXTCONV_TEXT_UNITS_H
#define VAROK_SRC_TEXTCONV_TEXT_UNITS_H

#include <cstdint>
#include <type_traits>

#include "varok/config.h"

namespace varok {

// Every character that a grammar knows is ASCII, and every byte from 0x80 up is outside all of
// their classes. A narrow byte stands for itself. A wide unit below 0x80 has the same ASCII byte
// as its narrow form in every ANSI code page; any other unit is read as 0x80, which rejects, so
// the wide readers answer exactly as the narrow readers on the same text, whatever its length.
constexpr uint8_t kNonAsciiByte = 0x80;

inline uint8_t NarrowUnit(char unit) { return static_cast<uint8_t>(unit); }

inline uint8_t NarrowUnit(WideChar unit) {
  return unit < 0x80 ? static_cast<uint8_t>(unit) : kNonAsciiByte;
}

// The value of the decimal digit `unit`, or 10 or more for any other unit, a wide unit outside
// ASCII included: the same test as of its NarrowUnit, computed on the unit itself, so that a run
// of digits tests each unit and takes its value with no narrowing and no lookup.
template <typename Unit>
inline uint32_t DecimalDigitOf(Unit unit) {
  using Unsigned = std::make_unsigned_t<Unit>;
  return static_cast<uint32_t>(static_cast<Unsigned>(unit)) - uint32_t{'0'};
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TEXT_UNITS_H
