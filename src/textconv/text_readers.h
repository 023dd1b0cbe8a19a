// The text readers: a string value's text read as a boolean word, a number, a duration or a
// date with an optional time of day. Internal to the library (not exported).
//
// Every reader answers whether it accepts the whole text and writes its result only when it
// does. None allocates; each reads its text in one pass. The wide number and time readers read a
// UTF-16 text exactly as the narrow form reads the same ASCII text, and any code unit outside
// ASCII rejects. The wide boolean words are compared with the wide text itself (_wcsicmp), so
// letter case there follows the current locale.
#ifndef VAROK_SRC_TEXTCONV_TEXT_READERS_H
#define VAROK_SRC_TEXTCONV_TEXT_READERS_H

#include <cstdint>

#include "varok/config.h"

namespace varok {

// One of the boolean words (case ignored, no trimming): *flag = 1 for a true word, 0 for a
// false word. A null text is allowed and rejects.
bool TextToBool(const char* text, uint8_t* flag);
bool WideTextToBool(const WideChar* text, uint8_t* flag);

// The whole text matches the number grammar: *value = the number. `text` must not be null.
bool TextToNumber(const char* text, double* value);
bool WideTextToNumber(const WideChar* text, double* value);

// A duration or, failing that, a date with optional time of day: *days = the day value.
bool TextToTime(const char* text, double* days);
bool WideTextToTime(const WideChar* text, double* days);

// TextToNumber, failing that TextToTime, with the same answers; a text that only a time reader
// can accept goes to it without a number scan first.
bool TextToNumberOrTime(const char* text, double* value);
bool WideTextToNumberOrTime(const WideChar* text, double* value);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TEXT_READERS_H
