// How a string value reads as a boolean or a number, shared by the narrow and wide string guts.
// The readers are tried in a fixed order (boolean words, then the number grammar, then a
// duration or date) and the first that accepts the text decides; a text none accepts reads as
// false or 0.0.
#ifndef VAROK_SRC_VALUES_STRING_VALUE_READING_H
#define VAROK_SRC_VALUES_STRING_VALUE_READING_H

#include "varok/config.h"

namespace varok {

// A word answers its boolean; a number or day value answers true when it is neither zero nor a
// NaN; anything else false. `text` must not be null.
bool ReadStringAsBool(const char* text);
bool ReadStringAsBool(const WideChar* text);

// A word answers 1.0 or 0.0; a number or day value answers itself; anything else 0.0. `text`
// must not be null.
double ReadStringAsDouble(const char* text);
double ReadStringAsDouble(const WideChar* text);

}  // namespace varok

#endif  // VAROK_SRC_VALUES_STRING_VALUE_READING_H
