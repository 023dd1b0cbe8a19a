// Reading the text after a date as a time of day: hours:minutes or hours:minutes:seconds.
#ifndef VAROK_SRC_TEXTCONV_TIME_OF_DAY_READER_H
#define VAROK_SRC_TEXTCONV_TIME_OF_DAY_READER_H

#include "varok/config.h"

namespace varok {

// The whole text is a time of day (empty fields count as 0, blanks may lead and trail):
// *fraction = the time as a fraction of a day. `text` must not be null; a rejected text leaves
// *fraction alone.
bool TextToTimeOfDay(const char* text, double* fraction);
bool TextToTimeOfDay(const WideChar* text, double* fraction);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TIME_OF_DAY_READER_H
