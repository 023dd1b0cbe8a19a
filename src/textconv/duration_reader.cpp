// Reading a text as a duration: seconds, minutes:seconds, hours:minutes:seconds or
// days:hours:minutes:seconds, the last field with an optional decimal fraction.
#include <cstddef>
#include <cstdint>

#include "textconv/day_fractions.h"
#include "textconv/duration_grammar.h"
#include "textconv/fraction_scales.h"
#include "textconv/scanned_time_readers.h"
#include "textconv/short_texts.h"
#include "textconv/table_scanner.h"
#include "varok/text.h"

namespace varok {
namespace {

using Grammar = DurationGrammar;

// Integer arithmetic gives the double arithmetic's value exactly while every intermediate value
// is an integer no greater than 2^53.
constexpr uint64_t kExactIntegerLimit = uint64_t{1} << 53;

class DurationMachine : public SplitTableMachine<DurationGrammar> {
 public:
  template <typename Unit>
  ScanStep Apply(uint8_t action, uint8_t byte, const Unit* /*rest*/) {
    const unsigned digit = byte - '0';
    switch (action) {
      case Grammar::kIntegerDigit:
        digitSeen_ = true;
        AppendIntegerDigit(digit);
        break;
      case Grammar::kFractionDigit:
        digitSeen_ = true;
        if (!inDouble_) ToDouble();
        field_ = field_ + static_cast<double>(digit) * FractionWeight(++fractionDigits_);
        break;
      case Grammar::kNextField:
        // At most three colons pass the table.
        ++fieldIndex_;
        thirdLast_ = secondLast_;
        secondLast_ = last_;
        last_ = FieldValue();
        whole_ = 0;
        inDouble_ = false;
        break;
      default: break;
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
    return DaysOf(n, thirdLast_, secondLast_, last_, FieldValue(), inDouble_, &value_);
  }

  // The end checks and arithmetic of a duration with `colons` colons (0 to 3) and at least one
  // digit, from its fields as doubles, the last (`seconds`) held as a double from a fraction or
  // from past the exact integers when `secondsInDouble`: *value = the day value, or false for a
  // field out of range. Also the direct path's (ReadShortDuration), so that both give the same
  // bits.
  static bool DaysOf(unsigned colons, double days, double hours, double minutes, double seconds,
                     bool secondsInDouble, double* value) {
    const unsigned n = colons;
    // The last field is seconds, the one before it minutes, then hours, then days; a field is
    // bounded only when a larger unit stands before it.
    if (n == 3 && !(hours < 24.0)) return false;
    if (n >= 2 && !(minutes < 60.0)) return false;
    if (n >= 1 && !(seconds < 60.0)) return false;
    // The fields before the last are whole numbers; the last is one unless it had a fraction
    // (or grew past the exact integers, and so past every table).
    double sum = 0.0;
    if (n == 3) sum = sum + days;
    if (n >= 2) sum = sum + WholeInDays(hours, kHoursInDays, 24.0);
    if (n >= 1) sum = sum + WholeInDays(minutes, kMinutesInDays, 1440.0);
    sum =
        sum + (secondsInDouble ? seconds / 86400.0 : WholeInDays(seconds, kSecondsInDays, 86400.0));
    *value = sum;
    return true;
  }

  double value() const { return value_; }

 private:
  // field = field * 10, then field = field + digit, in double arithmetic: kept as an exact
  // integer (in a register, not in the fields' array) while that gives the same value. Once the
  // field is a double, whole_ stays at kInDoubleMark, which grows past the limit with any digit,
  // so a digit costs one test on either path.
  void AppendIntegerDigit(unsigned digit) {
    const uint64_t grown = whole_ * 10 + digit;
    if (grown <= kExactIntegerLimit) {
      whole_ = grown;
      return;
    }
    if (!inDouble_) ToDouble();
    field_ = field_ * 10.0;
    field_ = field_ + static_cast<double>(digit);
  }
  void ToDouble() {
    field_ = static_cast<double>(whole_);
    whole_ = kInDoubleMark;
    inDouble_ = true;
  }
  // Above kExactIntegerLimit / 10, and small enough that ten times it plus a digit does not wrap.
  static constexpr uint64_t kInDoubleMark = kExactIntegerLimit;
  static_assert(kInDoubleMark * 10 + 9 > kExactIntegerLimit && kInDoubleMark < UINT64_MAX / 10,
                "a digit after the mark always takes the double path");
  // whole_ is at most 2^53 here, so the signed conversion (one instruction) is exact.
  double FieldValue() const {
    return inDouble_ ? field_ : static_cast<double>(static_cast<int64_t>(whole_));
  }

  // The fields done, from the last one back (0.0 where there was none), named rather than an
  // indexed array so that they stay in registers; the one in hand is below.
  double last_ = 0.0, secondLast_ = 0.0, thirdLast_ = 0.0;
  uint64_t whole_ = 0;  // the field in hand while it is an exact integer
  double field_ = 0.0;  // the field in hand once it is not
  bool inDouble_ = false;
  unsigned fieldIndex_ = 0;
  size_t fractionDigits_ = 0;
  bool digitSeen_ = false;
  double value_ = 0.0;
};

// The commonest durations read directly: "m:ss" or "h:mm:ss", each field of one or two digits,
// the last with an optional point and fraction digits, the text ending right after it.
// ShortReading tells what became of the text; where this answers, the scan answers the same,
// since it reads the same fields, each digit with the same arithmetic, and runs the same end
// checks and arithmetic.
template <typename Unit>
ShortReading ReadShortDuration(const Unit* p, double* days) {
  ClockFields fields;
  if (!ReadClockFields(p, fields)) return ShortReading::kOtherShape;
  // The last field's fraction, digit by digit as the scan adds it; a point alone leaves the
  // field whole.
  double seconds = fields.colons == 1 ? fields.second : fields.third;
  bool secondsInDouble = false;
  if (*p == Unit('.')) {
    ++p;
    for (size_t k = 1;; ++k, ++p) {
      const unsigned digit = DigitOf(*p);
      if (digit > 9) break;
      seconds = seconds + static_cast<double>(digit) * FractionWeight(k);
      secondsInDouble = true;
    }
  }
  if (*p != Unit(0)) return ShortReading::kOtherShape;
  // Minutes:seconds or hours:minutes:seconds.
  const bool accepted =
      fields.colons == 1
          ? DurationMachine::DaysOf(1, 0.0, 0.0, fields.first, seconds, secondsInDouble, days)
          : DurationMachine::DaysOf(2, 0.0, fields.first, fields.second, seconds, secondsInDouble,
                                    days);
  return accepted ? ShortReading::kAccepted : ShortReading::kRejected;
}

template <typename Unit>
bool ReadDuration(const Unit* text, double* days) {
  const ShortReading reading = ReadShortDuration(text, days);
  if (reading != ShortReading::kOtherShape) return reading == ShortReading::kAccepted;
  return ScanValue<DurationMachine>(text, days);
}

}  // namespace

bool TextToDuration(const char* text, double* days) { return ReadDuration(text, days); }
bool WideTextToDuration(const WideChar* text, double* days) { return ReadDuration(text, days); }

bool ScanDuration(const char* text, double* days) { return ScanValue<DurationMachine>(text, days); }
bool ScanDuration(const WideChar* text, double* days) {
  return ScanValue<DurationMachine>(text, days);
}

}  // namespace varok
