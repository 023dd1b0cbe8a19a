// Reading a text as a calendar date, month/day/year, month/day or year-month-day, optionally
// followed by a blank and a time of day.
#include "textconv/date_grammar.h"
#include "textconv/day_number.h"
#include "textconv/field_digits.h"
#include "textconv/reference_year.h"
#include "textconv/table_scanner.h"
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
    uint32_t month = first_, day = second_, year = third_;
    if (separatorKinds_ & kDash) {
      // Written year-month-day, and only with the year in full.
      year = first_;
      month = second_;
      day = third_;
      if (year < kFirstFullYear) return false;
    }
    // The reference year is asked for only by a date that needs it (reading it the first time
    // reads the clock).
    if (separators_ == 0) return false;  // a lone number is no date
    if (separators_ == 1) {
      year = ReferenceYear();
    } else if (year < 100) {
      year = CompleteYear(year, ReferenceYear());
    } else if (year < kFirstFullYear || year > kLastFullYear) {
      return false;
    }
    if (month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(month, year)) return false;
    const uint32_t dayNumber = DayNumber(day, month, year);
    if (dayNumber > kLastDayNumber) return false;  // past 4 June 2079
    value_ = static_cast<double>(dayNumber) + timePart_;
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

}  // namespace

bool TextToDate(const char* text, double* days) { return ScanValue<DateMachine>(text, days); }
bool WideTextToDate(const WideChar* text, double* days) {
  return ScanValue<DateMachine>(text, days);
}

}  // namespace varok
