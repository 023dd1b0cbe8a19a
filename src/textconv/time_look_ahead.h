// The look-ahead that sends a text straight to the time readers, and their entry after it. Internal
// to the library: the string values' reading (src/values) and the time reader use it; nothing of
// it is part of varok/text.h.
#ifndef VAROK_SRC_TEXTCONV_TIME_LOOK_AHEAD_H
#define VAROK_SRC_TEXTCONV_TIME_LOOK_AHEAD_H

#include <array>
#include <cstdint>

#include "textconv/date_grammar.h"
#include "textconv/duration_grammar.h"
#include "textconv/number_grammar.h"
#include "textconv/text_units.h"
#include "varok/config.h"
#include "varok/text.h"

namespace varok {

// TextToTime of a text whose leading blanks and digits end at `next`, found by the caller (as
// TimeSeparatorAfterLeadingDigits finds it): the same answer, without looking for that end again.
// Inline, so that a caller that found a separator there goes straight to the one reader it needs.
//
// Because durations are tried first, "12:30" is twelve minutes and thirty seconds; a time of day
// is only read after a date. The two readers know the same leading blanks and digits; the first
// unit after them tells which of the two can still accept. A date needs a separator there ("-"
// or "/"), which a duration never accepts; after any unit but a separator or a blank the date
// reader rejects before its end steps (so before it would ask for the reference year). Only a
// blank leaves both to try.
namespace look_ahead_detail {
// The two readers by the width of their text.
inline bool ReadDuration(const char* text, double* days) { return TextToDuration(text, days); }
inline bool ReadDuration(const WideChar* text, double* days) {
  return WideTextToDuration(text, days);
}
inline bool ReadDate(const char* text, double* days) { return TextToDate(text, days); }
inline bool ReadDate(const WideChar* text, double* days) { return WideTextToDate(text, days); }
}  // namespace look_ahead_detail

template <typename Unit>
inline bool TextToTimeAfterDigits(const Unit* text, const Unit* next, double* days) {
  using look_ahead_detail::ReadDate;
  using look_ahead_detail::ReadDuration;
  if (*next == Unit('-') || *next == Unit('/')) return ReadDate(text, days);
  if (*next != Unit(' ')) return ReadDuration(text, days);
  return ReadDuration(text, days) || ReadDate(text, days);
}

namespace look_ahead_detail {
// The kinds of unit the look-ahead tells apart. A byte's kind is looked up, one load. A wide unit
// is tested by its value instead (a digit by DecimalDigitOf, a separator against one bit each,
// all lying below 64), since its lookup would first need its NarrowUnit; a unit outside ASCII is
// neither.
enum UnitKind : uint8_t { kOther, kDigit, kSeparator };
constexpr std::array<uint8_t, 256> MakeUnitKinds() {
  std::array<uint8_t, 256> kinds{};
  for (unsigned c = '0'; c <= '9'; ++c) kinds[c] = kDigit;
  kinds['-'] = kinds['/'] = kinds[':'] = kSeparator;
  return kinds;
}
inline constexpr std::array<uint8_t, 256> kUnitKinds = MakeUnitKinds();
inline constexpr uint64_t kSeparatorBits = 1ull << '-' | 1ull << '/' | 1ull << ':';
inline bool IsDigit(char unit) { return kUnitKinds[static_cast<uint8_t>(unit)] == kDigit; }
inline bool IsDigit(WideChar unit) { return DecimalDigitOf(unit) < 10; }
inline bool IsSeparator(char unit) { return kUnitKinds[static_cast<uint8_t>(unit)] == kSeparator; }
inline bool IsSeparator(WideChar unit) { return unit < 64 && (kSeparatorBits >> unit & 1) != 0; }
}  // namespace look_ahead_detail

// The unit after a text's leading digits when there are one to four of them and that unit is
// "-", "/" or ":", else null. The number grammar rejects every such text (after digits it takes
// only digits, a point, an exponent letter, a hex mark after a zero, blanks and the end), so
// only TextToTimeAfterDigits can accept it: a caller that tries the number reader first may
// skip it there, with the same answers. Four digits are as many as the first field of a date or
// a time of day has; a longer run, or a blank first, is more likely a number, which a longer
// look-ahead would only delay. Each unit is read only after a digit, so never past the NUL.
template <class Unit>
inline const Unit* TimeSeparatorAfterLeadingDigits(const Unit* text) {
  namespace detail = look_ahead_detail;
  if (!detail::IsDigit(text[0])) return nullptr;
  int i = 1;
  while (i < 4 && detail::IsDigit(text[i])) ++i;
  return detail::IsSeparator(text[i]) ? text + i : nullptr;
}

namespace look_ahead_detail {
// True when the start state of `Machine`'s grammar rejects `byte`.
template <typename Machine>
constexpr bool StartRejects(unsigned byte) {
  const uint8_t cls = Machine::kClasses[byte];
  return cls == kNoClass || Machine::TransitionFor(cls, 0).action == Machine::kRejectAction;
}
// The NUL is no rejection: an empty text is a duration of 0.
constexpr std::array<bool, 256> MakeNoNumberOrTimeStarts() {
  std::array<bool, 256> rejects{};
  for (unsigned byte = 1; byte < 256; ++byte)
    rejects[byte] = StartRejects<CombinedTableMachine<NumberGrammar>>(byte) &&
                    StartRejects<SplitTableMachine<DurationGrammar>>(byte) &&
                    StartRejects<SplitTableMachine<DateGrammar>>(byte);
  return rejects;
}
inline constexpr std::array<bool, 256> kNoNumberOrTimeStarts = MakeNoNumberOrTimeStarts();
}  // namespace look_ahead_detail

// True when the number grammar and both time grammars reject a text on its first unit, as they
// do every text that begins with a letter: TextToNumber and TextToTime answer false for it
// without reading on, so a caller may answer for them.
template <class Unit>
inline bool NoNumberOrTimeStartsWith(Unit first) {
  return look_ahead_detail::kNoNumberOrTimeStarts[NarrowUnit(first)];
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TIME_LOOK_AHEAD_H
