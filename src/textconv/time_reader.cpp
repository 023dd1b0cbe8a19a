// Reading a text as a day value: a duration first, then a date.
#include "textconv/date_reader.h"
#include "textconv/duration_reader.h"
#include "textconv/text_readers.h"

namespace varok {

// Because durations are tried first, "12:30" is twelve minutes and thirty seconds; a time of day
// is only read after a date.
bool TextToTime(const char* text, double* days) {
  return TextToDuration(text, days) || TextToDate(text, days);
}

bool WideTextToTime(const WideChar* text, double* days) {
  return TextToDuration(text, days) || TextToDate(text, days);
}

}  // namespace varok
