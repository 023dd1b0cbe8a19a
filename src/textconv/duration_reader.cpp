#include "textconv/duration_reader.h"

#include <cstddef>

#include "textconv/duration_grammar.h"
#include "textconv/fraction_scales.h"
#include "textconv/table_scanner.h"

namespace varok {
namespace {

using Grammar = DurationGrammar;

class DurationMachine : public SplitTableMachine<DurationGrammar> {
 public:
  template <typename Unit>
  ScanStep Apply(uint8_t action, uint8_t byte, const Unit* /*rest*/) {
    const double digit = byte - '0';
    double& field = fields_[fieldIndex_];
    switch (action) {
      case Grammar::kIntegerDigit:
        digitSeen_ = true;
        field = field * 10.0;
        field = field + digit;
        break;
      case Grammar::kFractionDigit:
        digitSeen_ = true;
        field = field + digit * FractionWeight(++fractionDigits_);
        break;
      case Grammar::kNextField:
        ++fieldIndex_;  // at most three colons pass the table
        break;
      default:
        break;
    }
    return ScanStep::kNext;
  }

  bool Finish(unsigned state) {
    const unsigned n = fieldIndex_;
    if (!digitSeen_) {
      if (n != 0 || state == Grammar::kFractionState) return false;
      value_ = 0.0;  // an empty or all-blank text
      return true;
    }
    // The last field is seconds, the one before it minutes, then hours, then days; a field is
    // bounded only when a larger unit stands before it.
    const double seconds = fields_[n];
    const double minutes = n >= 1 ? fields_[n - 1] : 0.0;
    const double hours = n >= 2 ? fields_[n - 2] : 0.0;
    if (n == 3 && !(hours < 24.0)) return false;
    if (n >= 2 && !(minutes < 60.0)) return false;
    if (n >= 1 && !(seconds < 60.0)) return false;
    double value = 0.0;
    if (n == 3) value = value + fields_[0];
    if (n >= 2) value = value + hours / 24.0;
    if (n >= 1) value = value + minutes / 1440.0;
    value = value + seconds / 86400.0;
    value_ = value;
    return true;
  }

  double value() const { return value_; }

 private:
  double fields_[4] = {0.0, 0.0, 0.0, 0.0};
  unsigned fieldIndex_ = 0;
  size_t fractionDigits_ = 0;
  bool digitSeen_ = false;
  double value_ = 0.0;
};

}  // namespace

bool TextToDuration(const char* text, double* days) {
  return ScanValue<DurationMachine>(text, days);
}
bool TextToDuration(const WideChar* text, double* days) {
  return ScanValue<DurationMachine>(text, days);
}

}  // namespace varok
