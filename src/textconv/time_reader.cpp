// Reading a text as a day value: a duration first, then a date.
#include "varok/text.h"

namespace varok {
namespace {

// Because durations are tried first, "12:30" is twelve minutes and thirty seconds; a time of day
// is only read after a date.
//
// The two readers know the same leading blanks and digits; the first unit after them tells which
// of the two can still accept. A date needs a separator there ("-" or "/"), which a duration
// never accepts; after any unit but a separator or a blank the date reader rejects before its
// end steps (so before it would ask for the reference year). Only a blank leaves both to try.
template <typename Unit>
bool ReadTime(const Unit* text, double* days) {
  const Unit* p = text;
  while (*p == Unit(' ')) ++p;
  while (*p >= Unit('0') && *p <= Unit('9')) ++p;
  if (*p == Unit('-') || *p == Unit('/')) return TextToDate(text, days);
  if (*p != Unit(' ')) return TextToDuration(text, days);
  return TextToDuration(text, days) || TextToDate(text, days);
}

}  // namespace

bool TextToTime(const char* text, double* days) { return ReadTime(text, days); }

bool WideTextToTime(const WideChar* text, double* days) { return ReadTime(text, days); }

}  // namespace varok
