// varok/text.h: the text readers of varok::text, a static library, and the way back from a day
// value to the calendar.
//
// These are the readers behind ToBool and ToDouble of every string value: a string value reads as
// the first of a boolean word, a number, a duration or a date (with an optional time of day) that
// accepts its whole text, and as false or 0.0 when none does. Here each reader answers whether it
// accepted, so a program can tell "0" (read: 0) from "hello" (not read), and gives bit for bit
// the value that ToDouble would.
//
// Link varok::text (CMake) or varok-text (pkg-config). The functions are not exports of
// varok.dll or libvarok.so: the shared library holds its own copy of the same code, built from
// the same library target. Each reader keeps no state but the reference year (below), allocates
// nothing and writes its result only when it accepts; any thread may call it. The wide readers
// read UTF-16 text exactly as the narrow readers read the same ASCII text; a unit outside ASCII
// is never part of a number, duration or date.
//
// The reference year. Dates written with a two-digit year or with no year ("12/31/99",
// "12/31") are completed with the reference year: the local clock's year (1988 if the clock
// shows an earlier one), read on the first such date and then kept for the life of the process,
// across New Year. It is state of the copy of the readers that reads it: a client that links
// varok::text statically holds its own reference year, apart from the one inside the shared
// library, and the two can differ when the first dates that need them fall on either side of a
// New Year.
#ifndef VAROK_TEXT_H
#define VAROK_TEXT_H

#include <cstdint>

#include "varok/config.h"

namespace varok {

// --- readers ----------------------------------------------------------------------------------

// One of the boolean words ("on", "yes", "y", "true", "t", "it just works", "unbelievable!";
// "off", "no", "n", "false", "nil", "yeah, right"), letter case ignored, nothing trimmed:
// *value = true for a word of the first list, false for one of the second. A null text rejects.
// The wide form folds case with the current locale.
bool TextToBool(const char* text, bool* value);
bool WideTextToBool(const WideChar* text, bool* value);

// The whole text is a number: decimal with an optional sign, fraction and exponent, or
// hexadecimal after "0x" (no sign, no exponent), with blanks before it and after a decimal one,
// but not after unsigned zeros alone ("0 " and "00 " reject, "-0 " and "0.0 " do not), which
// also take no bare point ("0." rejects, "1." does not). *value is built in double arithmetic
// step by step ("0.3" gives 0.30000000000000004). `text` must not be null.
bool TextToNumber(const char* text, double* value);
bool WideTextToNumber(const WideChar* text, double* value);

// A duration or, failing that, a date: *days = the day value (TextToDuration, TextToDate).
// `text` must not be null.
bool TextToTime(const char* text, double* days);
bool WideTextToTime(const WideChar* text, double* days);

// The whole text is a duration: seconds, m:s, h:m:s or d:h:m:s, the last field with an optional
// fraction; *days = its length in days (an empty or all-blank text is 0). Only fields after the
// first are bounded (hours below 24, minutes and seconds below 60). `text` must not be null.
bool TextToDuration(const char* text, double* days);
bool WideTextToDuration(const WideChar* text, double* days);

// The whole text is a date, month/day/year, month/day or year-month-day, optionally followed by
// a blank and a time of day (h:m or h:m:s): *days = the day number in the 1900 date system
// (below) plus the time of day as a fraction of a day. `text` must not be null.
bool TextToDate(const char* text, double* days);
bool WideTextToDate(const WideChar* text, double* days);

// The former names of the wide duration and date readers, kept for one release.
[[deprecated("use WideTextToDuration")]] inline bool TextToDuration(const WideChar* text,
                                                                    double* days) {
  return WideTextToDuration(text, days);
}
[[deprecated("use WideTextToDate")]] inline bool TextToDate(const WideChar* text, double* days) {
  return WideTextToDate(text, days);
}

// The reference year of this copy of the readers (see above), reading the clock if no date has
// needed it yet.
uint16_t ReferenceYear();

// --- the way back -----------------------------------------------------------------------------

// Day values count days. In the 1900 date system day 1 is 1 January 1900, day 60 is the
// 29 February 1900 that the system counts (the Gregorian calendar has none), day 61 is 1 March
// 1900 and day 36526 is 1 January 2000; the fraction is the time of day.
struct CalendarDate {
  int year;
  int month;        // 1 to 12
  int day;          // 1 to 31
  int hour;         // 0 to 23
  int minute;       // 0 to 59
  int second;       // 0 to 59
  int millisecond;  // 0 to 999
};

// The date and time of day of `days`, rounded to the nearest millisecond (23:59:59.9996 becomes
// the next day's 00:00:00.000). False, leaving *date alone, unless 1 <= days < 2^31.
bool DayValueToDate(double days, CalendarDate* date);

// A duration taken apart; the parts of -1.5 days are negative, 1 day, 12 hours (a duration that
// rounds to zero milliseconds is not negative).
struct DurationParts {
  bool negative;
  uint32_t days;
  int hours;         // 0 to 23
  int minutes;       // 0 to 59
  int seconds;       // 0 to 59
  int milliseconds;  // 0 to 999
};

// The parts of a duration of `days`, rounded to the nearest millisecond. False, leaving *parts
// alone, unless |days| < 2^31 (so for a NaN too).
bool DayValueToDuration(double days, DurationParts* parts);

// --- a time reading that says what it read ----------------------------------------------------

// Which reader accepted a text: the duration reader (asked first) or the date reader.
enum class TimeKind : uint8_t { kNone, kDuration, kDate };

// A text read by TextToTime, with what it was read as. The way back to calendar terms follows the
// kind: a date goes back to a date, a duration to its parts, and neither to the other's, so that
// "25:00:00" (a duration of 25 hours) never shows as a day of 1900.
struct TimeReading {
  TimeKind kind = TimeKind::kNone;
  double days = 0.0;  // the day value; 0 when nothing was read

  explicit operator bool() const noexcept { return kind != TimeKind::kNone; }
  bool IsDuration() const noexcept { return kind == TimeKind::kDuration; }
  bool IsDate() const noexcept { return kind == TimeKind::kDate; }

  // The date and time of day of a date reading (DayValueToDate); false, leaving *date alone, for
  // a duration or nothing read.
  bool ToDate(CalendarDate* date) const { return IsDate() && DayValueToDate(days, date); }
  // The parts of a duration reading (DayValueToDuration); false, leaving *parts alone, for a date
  // or nothing read.
  bool ToDuration(DurationParts* parts) const {
    return IsDuration() && DayValueToDuration(days, parts);
  }
};

namespace time_reading_detail {
template <class Unit>
TimeReading Read(const Unit* text, bool (*duration)(const Unit*, double*),
                 bool (*date)(const Unit*, double*)) {
  TimeReading reading;
  if (duration(text, &reading.days))
    reading.kind = TimeKind::kDuration;
  else if (date(text, &reading.days))
    reading.kind = TimeKind::kDate;
  return reading;
}
inline bool Store(const TimeReading& reading, double* days, TimeKind* kind) {
  if (!reading) return false;
  *days = reading.days;
  *kind = reading.kind;
  return true;
}
}  // namespace time_reading_detail

// TextToTime, answering what the text was read as: a duration, else a date, else nothing.
inline TimeReading ReadTime(const char* text) {
  return time_reading_detail::Read<char>(text, &TextToDuration, &TextToDate);
}
inline TimeReading ReadTime(const WideChar* text) {
  return time_reading_detail::Read<WideChar>(text, &WideTextToDuration, &WideTextToDate);
}

// The same as an out-value: TextToTime that also stores what it read in *kind, which (like
// *days) is written only when the text is read.
inline bool TextToTime(const char* text, double* days, TimeKind* kind) {
  return time_reading_detail::Store(ReadTime(text), days, kind);
}
inline bool WideTextToTime(const WideChar* text, double* days, TimeKind* kind) {
  return time_reading_detail::Store(ReadTime(text), days, kind);
}

}  // namespace varok

#endif  // VAROK_TEXT_H
