// Reading a text as a calendar date, month/day/year, month/day or year-month-day, optionally
// followed by a blank and a time of day.
#ifndef VAROK_SRC_TEXTCONV_DATE_READER_H
#define VAROK_SRC_TEXTCONV_DATE_READER_H

#include "varok/config.h"

namespace varok {

// The whole text is a date: *days = its day number plus the time of day as a fraction of a day.
// Two-digit and missing years are completed with the reference year. `text` must not be null;
// a rejected text leaves *days alone.
bool TextToDate(const char* text, double* days);
bool TextToDate(const WideChar* text, double* days);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_DATE_READER_H
