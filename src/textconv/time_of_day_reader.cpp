#include "textconv/time_of_day_reader.h"

#include "textconv/field_digits.h"
#include "textconv/table_scanner.h"
#include "textconv/time_of_day_grammar.h"

namespace varok {
namespace {

using Grammar = TimeOfDayGrammar;

class TimeOfDayMachine : public SplitTableMachine<TimeOfDayGrammar> {
 public:
  template <typename Unit>
  ScanStep Apply(uint8_t action, uint8_t byte, const Unit* /*rest*/) {
    if (action == Grammar::kDigitAction) {
      digitSeen_ = true;
      if (!AppendFieldDigit(current_, byte)) return ScanStep::kReject;
    } else if (action == Grammar::kStore) {
      fields_[colons_++] = current_;  // at most two colons pass the table
      current_ = 0;
    }
    return ScanStep::kNext;
  }

  bool Finish(unsigned /*state*/) {
    if (!digitSeen_ && colons_ != 0) return false;
    fields_[colons_] = current_;
    if (colons_ == 0) return false;  // hours and minutes at least
    const uint32_t hours = fields_[0], minutes = fields_[1], seconds = fields_[2];
    double value = 0.0;
    if (colons_ == 2) {
      if (seconds >= 60) return false;
      value = value + seconds / 86400.0;
    }
    if (minutes >= 60) return false;
    value = value + minutes / 1440.0;
    if (hours >= 24) return false;
    value = value + hours / 24.0;
    value_ = value;
    return true;
  }

  double value() const { return value_; }

 private:
  uint32_t fields_[3] = {0, 0, 0};  // hour, minute, second
  uint32_t current_ = 0;
  unsigned colons_ = 0;
  bool digitSeen_ = false;
  double value_ = 0.0;
};

}  // namespace

bool TextToTimeOfDay(const char* text, double* fraction) {
  return ScanValue<TimeOfDayMachine>(text, fraction);
}
bool TextToTimeOfDay(const WideChar* text, double* fraction) {
  return ScanValue<TimeOfDayMachine>(text, fraction);
}

}  // namespace varok
