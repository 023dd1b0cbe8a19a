// Reading a text as a duration: seconds, minutes:seconds, hours:minutes:seconds or
// days:hours:minutes:seconds, the last field with an optional decimal fraction.
#ifndef VAROK_SRC_TEXTCONV_DURATION_READER_H
#define VAROK_SRC_TEXTCONV_DURATION_READER_H

#include "varok/config.h"

namespace varok {

// The whole text is a duration: *days = its length in days (an empty or all-blank text is 0).
// Only fields after the first are bounded (hours below 24, minutes and seconds below 60).
// `text` must not be null; a rejected text leaves *days alone.
bool TextToDuration(const char* text, double* days);
bool TextToDuration(const WideChar* text, double* days);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_DURATION_READER_H
