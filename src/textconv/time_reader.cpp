// Reading a text as a day value: a duration first, then a date.
#include "varok/text.h"

namespace varok {
namespace {

// Where the leading blanks and digits of a text end: the look-ahead that tells the readers apart.
template <typename Unit>
const Unit* PastBlanks(const Unit* p) {
  while (*p == Unit(' ')) ++p;
  return p;
}
template <typename Unit>
const Unit* PastDigits(const Unit* p) {
  while (*p >= Unit('0') && *p <= Unit('9')) ++p;
  return p;
}

// Because durations are tried first, "12:30" is twelve minutes and thirty seconds; a time of day
// is only read after a date.
//
// The two readers know the same leading blanks and digits; the first unit after them tells which
// of the two can still accept. A date needs a separator there ("-" or "/"), which a duration
// never accepts; after any unit but a separator or a blank the date reader rejects before its
// end steps (so before it would ask for the reference year). Only a blank leaves both to try.
// `next` is the first unit after the text's leading blanks and digits.
template <typename Unit>
bool ReadTime(const Unit* text, const Unit* next, double* days) {
  if (*next == Unit('-') || *next == Unit('/')) return TextToDate(text, days);
  if (*next != Unit(' ')) return TextToDuration(text, days);
  return TextToDuration(text, days) || TextToDate(text, days);
}

}  // namespace

bool TextToTime(const char* text, double* days) {
  return ReadTime(text, PastDigits(PastBlanks(text)), days);
}

bool WideTextToTime(const WideChar* text, double* days) {
  return ReadTime(text, PastDigits(PastBlanks(text)), days);
}

bool TextToTimeAfterDigits(const char* text, const char* next, double* days) {
  return ReadTime(text, next, days);
}

bool WideTextToTimeAfterDigits(const WideChar* text, const WideChar* next, double* days) {
  return ReadTime(text, next, days);
}

}  // namespace varok
