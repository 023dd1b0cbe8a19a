// Reading a text as a calendar date, month/day/year, month/day or year-month-day, optionally
// followed by a blank and a time of day.
#include "textconv/date_grammar.h"
#include "textconv/day_number.h"
#include "textconv/field_digits.h"
#include "textconv/reference_year.h"
#include "textconv/scanned_time_readers.h"
#include "textconv/short_texts.h"
#include "textconv/table_scanner.h"
#include "textconv/time_of_day_machine.h"
#include "textconv/time_of_day_reader.h"
#include "varok/text.h"

namespace varok {
namespace {

using Grammar = DateGrammar;

// Years that a date may name in full: those whose every date has a day number.
constexpr uint32_t kFirstFullYear = 1900;
constexpr uint32_t kLastFullYear = 2078;

// The year between reference - 50 and reference + 49 whose last two digits are `twoDigits`.
uint32_t CompleteYear(uint32_t twoDigits, uint32_t reference) {
  const int offset = (static_cast<int>(twoDigits) + 2150 - static_cast<int>(reference)) % 100;
  return reference + static_cast<uint32_t>(offset < 0 ? offset + 100 : offset) - 50;
}

// The fields are named, not an indexed array, so that they stay in registers through the scan.
class DateMachine : public SplitTableMachine<DateGrammar> {
 public:
  template <typename Unit>
  ScanStep Apply(uint8_t action, uint8_t byte, const Unit* rest) {
    switch (action) {
      case Grammar::kDigitAction:
        return AppendFieldDigit(current_, byte) ? ScanStep::kNext : ScanStep::kReject;
      case Grammar::kStore:
        separatorKinds_ |= byte == '-' ? kDash : kSlash;
        if (separatorKinds_ == (kDash | kSlash)) return ScanStep::kReject;
        // At most two separators pass the table: the first ends the first field.
        (separators_ == 0 ? first_ : second_) = current_;
        ++separators_;
        current_ = 0;
        return ScanStep::kNext;
      case Grammar::kTimePart: {
        double timePart = 0.0;  // a local: the machine's own fields never escape
        if (!TextToTimeOfDay(rest, &timePart)) return ScanStep::kReject;
        timePart_ = timePart;
        return ScanStep::kStop;
      }
      default: return ScanStep::kNext;
    }
  }

  bool Finish(unsigned state) {
    if (state == 0) return false;  // empty or all blank
    // The field of the state in hand takes the current value.
    if (state == 1)
      first_ = current_;
    else if (state == 2)
      second_ = current_;
    else
      third_ = current_;
    uint32_t dayNumber = 0;
    if (!DayNumberOf(separators_, first_, second_, third_, (separatorKinds_ & kDash) != 0,
                     &dayNumber))
      return false;
    value_ = static_cast<double>(dayNumber) + timePart_;
    return true;
  }

  // The end checks of a date's fields as written, with `separators` separators, dashes or
  // slashes: *dayNumber = its day number, or false for no such date. Also the direct path's
  // (ReadShortDate), so that both answer alike.
  static bool DayNumberOf(unsigned separators, uint32_t first, uint32_t second, uint32_t third,
                          bool dashes, uint32_t* dayNumber) {
    uint32_t month = first, day = second, year = third;
    if (dashes) {
      // Written year-month-day, and only with the year in full.
      year = first;
      month = second;
      day = third;
      if (year < kFirstFullYear) return false;
    }
    // The reference year is asked for only by a date that needs it (reading it the first time
    // reads the clock).
    if (separators == 0) return false;  // a lone number is no date
    if (separators == 1) {
      year = ReferenceYear();
    } else if (year < 100) {
      year = CompleteYear(year, ReferenceYear());
    } else if (year < kFirstFullYear || year > kLastFullYear) {
      return false;
    }
    if (month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(month, year)) return false;
    const uint32_t number = DayNumber(day, month, year);
    if (number > kLastDayNumber) return false;  // past 4 June 2079
    *dayNumber = number;
    return true;
  }

  double value() const { return value_; }

 private:
  static constexpr uint8_t kDash = 1, kSlash = 2;

  uint32_t first_ = 0, second_ = 0, third_ = 0;  // as written
  uint32_t current_ = 0;
  unsigned separators_ = 0;
  uint8_t separatorKinds_ = 0;  // kDash and kSlash once seen
  double timePart_ = 0.0;
  double value_ = 0.0;
};

// The commonest dates read directly: month/day/year, month/day or year-month-day, each field of
// one to four digits, then the end of the text or one blank and a time of day of its direct
// shape (ReadShortTimeOfDay). ShortReading tells what became of the text; where this answers,
// the scan answers the same, since it reads the same fields and runs the same end checks.
template <typename Unit>
ShortReading ReadShortDate(const Unit* p, double* days) {
  uint32_t first = 0, second = 0, third = 0;
  if (!ReadShortField<4>(p, first)) return ShortReading::kOtherShape;
  const Unit separator = *p;
  if (separator != Unit('-') && separator != Unit('/')) return ShortReading::kOtherShape;
  ++p;
  if (!ReadShortField<4>(p, second)) return ShortReading::kOtherShape;
  unsigned separators = 1;
  if (*p == separator) {
    ++p;
    if (!ReadShortField<4>(p, third)) return ShortReading::kOtherShape;
    separators = 2;
  }
  // The time of day first, as the scan reads it: a time that rejects rejects the date before its
  // end checks could ask for the reference year.
  double timePart = 0.0;
  if (*p == Unit(' ')) {
    const ShortReading time = ReadShortTimeOfDay(p + 1, &timePart);
    if (time != ShortReading::kAccepted) return time;
  } else if (*p != Unit(0)) {
    return ShortReading::kOtherShape;
  }
  uint32_t dayNumber = 0;
  if (!DateMachine::DayNumberOf(separators, first, second, third, separator == Unit('-'),
                                &dayNumber))
    return ShortReading::kRejected;
  *days = static_cast<double>(dayNumber) + timePart;
  return ShortReading::kAccepted;
}

template <typename Unit>
bool ReadDate(const Unit* text, double* days) {
  const ShortReading reading = ReadShortDate(text, days);
  if (reading != ShortReading::kOtherShape) return reading == ShortReading::kAccepted;
  return ScanValue<DateMachine>(text, days);
}

}  // namespace

bool TextToDate(const char* text, double* days) { return ReadDate(text, days); }
bool WideTextToDate(const WideChar* text, double* days) { return ReadDate(text, days); }

bool ScanDate(const char* text, double* days) { return ScanValue<DateMachine>(text, days); }
bool ScanDate(const WideChar* text, double* days) { return ScanValue<DateMachine>(text, days); }

}  // namespace varok
