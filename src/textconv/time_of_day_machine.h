// The time-of-day reader's machine for the table scanner: hours:minutes or hours:minutes:seconds.
// The date reader hands the text after a date's blank to TextToTimeOfDay, out of line: run inside
// the date's own scan, this machine's fields would crowd the date machine's out of registers.
#ifndef VAROK_SRC_TEXTCONV_TIME_OF_DAY_MACHINE_H
#define VAROK_SRC_TEXTCONV_TIME_OF_DAY_MACHINE_H

#include <cstdint>

#include "textconv/day_fractions.h"
#include "textconv/field_digits.h"
#include "textconv/short_texts.h"
#include "textconv/table_scanner.h"
#include "textconv/time_of_day_grammar.h"

namespace varok {

// Run by ScanValue: on acceptance, value() is the time as a fraction of a day.
class TimeOfDayMachine : public SplitTableMachine<TimeOfDayGrammar> {
 public:
  template <typename Unit>
  ScanStep Apply(uint8_t action, uint8_t byte, const Unit* /*rest*/) {
    if (action == TimeOfDayGrammar::kDigitAction) {
      digitSeen_ = true;
      if (!AppendFieldDigit(current_, byte)) return ScanStep::kReject;
    } else if (action == TimeOfDayGrammar::kStore) {
      // At most two colons pass the table: the first ends the hour, the second the minute.
      (colons_ == 0 ? hours_ : minutes_) = current_;
      ++colons_;
      current_ = 0;
    }
    return ScanStep::kNext;
  }

  bool Finish(unsigned /*state*/) {
    if (!digitSeen_ && colons_ != 0) return false;
    if (colons_ == 0) return false;  // hours and minutes at least
    // The field numbered by the colon count takes the current value.
    return FractionOf(colons_, hours_, colons_ == 1 ? current_ : minutes_,
                      colons_ == 2 ? current_ : 0, &value_);
  }

  // The end checks and arithmetic of a time with `colons` (1 or 2) colons, seconds 0 for one:
  // *fraction = the time as a fraction of a day, or false for a field out of range. Also the
  // short reader's (ReadShortTimeOfDay), so that both give the same bits.
  static bool FractionOf(unsigned colons, uint32_t hours, uint32_t minutes, uint32_t seconds,
                         double* fraction) {
    double value = 0.0;
    if (colons == 2) {
      if (seconds >= 60) return false;
      value = value + kSecondsInDays[seconds];
    }
    if (minutes >= 60) return false;
    value = value + kMinutesInDays[minutes];
    if (hours >= 24) return false;
    value = value + kHoursInDays[hours];
    *fraction = value;
    return true;
  }

  double value() const { return value_; }

 private:
  // Named rather than an indexed array, so that they stay in registers.
  uint32_t hours_ = 0, minutes_ = 0;
  uint32_t current_ = 0;
  unsigned colons_ = 0;
  bool digitSeen_ = false;
  double value_ = 0.0;
};

// The commonest times of day read directly: "h:mm" or "h:mm:ss", each field of one or two
// digits, the text ending right after it (ShortReading tells what became of the text). Where
// this answers, TextToTimeOfDay answers the same.
template <typename Unit>
inline ShortReading ReadShortTimeOfDay(const Unit* p, double* fraction) {
  ClockFields fields;
  if (!ReadClockFields(p, fields) || *p != Unit(0)) return ShortReading::kOtherShape;
  return TimeOfDayMachine::FractionOf(fields.colons, fields.first, fields.second, fields.third,
                                      fraction)
             ? ShortReading::kAccepted
             : ShortReading::kRejected;
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TIME_OF_DAY_MACHINE_H
