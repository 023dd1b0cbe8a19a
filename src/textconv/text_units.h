// The byte that a code unit of a text stands for in the text readers' grammars.
#ifndef VAROK_SRC_TEXTCONV_TEXT_UNITS_H
#define VAROK_SRC_TEXTCONV_TEXT_UNITS_H

#include <cstdint>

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

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TEXT_UNITS_H
