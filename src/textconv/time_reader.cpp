// Reading a text as a day value: a duration first, then a date.
#include "textconv/time_look_ahead.h"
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

}  // namespace

bool TextToTime(const char* text, double* days) {
  return TextToTimeAfterDigits(text, PastDigits(PastBlanks(text)), days);
}

bool WideTextToTime(const WideChar* text, double* days) {
  return TextToTimeAfterDigits(text, PastDigits(PastBlanks(text)), days);
}

}  // namespace varok
