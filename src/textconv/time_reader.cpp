// Reading a text as a day value: a duration first, then a date; and a number, failing that a
// day value.
#include "textconv/date_reader.h"
#include "textconv/duration_reader.h"
#include "textconv/text_readers.h"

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
// `next` is the first unit after the text's leading blanks and digits. Out of line, so that the
// number reader's short path before it needs no stack frame of the date and duration readers.
template <typename Unit>
[[gnu::noinline]] bool ReadTime(const Unit* text, const Unit* next, double* days) {
  if (*next == Unit('-') || *next == Unit('/')) return TextToDate(text, days);
  if (*next != Unit(' ')) return TextToDuration(text, days);
  return TextToDuration(text, days) || TextToDate(text, days);
}

template <typename Unit>
bool IsDigit(Unit unit) {
  return unit >= Unit('0') && unit <= Unit('9');
}

// The number grammar rejects every text whose leading digits are followed by "-", "/" or ":"
// (after digits it takes only digits, a point, an exponent letter, a hex mark after a zero,
// blanks and the end), so such a text goes to its time reader at once, and the answers stay
// those of the number reader tried first. The look-ahead covers texts that begin with one to
// four digits, as the first field of a date or a time of day does; any other text (a blank
// first, a longer run) is more likely a number, which a longer look-ahead would only delay.
template <typename Unit>
bool ReadNumberOrTime(const Unit* text, double* value, bool (*number)(const Unit*, double*)) {
  if (IsDigit(text[0])) {
    // Each unit is read only when the one before it is a digit, so never past the NUL.
    const unsigned run = !IsDigit(text[1]) ? 1 : !IsDigit(text[2]) ? 2 : !IsDigit(text[3]) ? 3 : 4;
    const Unit next = text[run];
    if (next == Unit('-') || next == Unit('/') || next == Unit(':')) return ReadTime(text, text + run, value);
  }
  return number(text, value) || ReadTime(text, PastDigits(PastBlanks(text)), value);
}

}  // namespace

bool TextToTime(const char* text, double* days) { return ReadTime(text, PastDigits(PastBlanks(text)), days); }

bool WideTextToTime(const WideChar* text, double* days) {
  return ReadTime(text, PastDigits(PastBlanks(text)), days);
}

bool TextToNumberOrTime(const char* text, double* value) { return ReadNumberOrTime(text, value, &TextToNumber); }

bool WideTextToNumberOrTime(const WideChar* text, double* value) {
  return ReadNumberOrTime(text, value, &WideTextToNumber);
}

}  // namespace varok
