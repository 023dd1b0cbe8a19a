// Reading a text as a number: the number grammar's tables run by the table scanner, with the
// value built in double arithmetic, each operation rounded on its own, in a fixed order:
//   integer digit   m = m * 10, then m = m + d
//   hex digit       m = m * 16, then m = m + d
//   fraction digit  scale = scale / 10, then m = m + d * scale
//   at the end      m times base^exponent by repeated squaring (base 10.0 or 0.1), then the sign
// The results are part of the contract ("0.3" is 0.30000000000000004); the faster paths below
// give the same bits.
#include <algorithm>
#include <cstdint>

#include "textconv/fraction_scales.h"
#include "textconv/number_grammar.h"
#include "textconv/table_scanner.h"
#include "textconv/text_readers.h"

namespace varok {
namespace {

namespace ng = number_grammar;

// What each action code does to the value, as multipliers and masks, so that digits of every
// kind go through the same straight-line code with no branch on the action. Signs and exponent
// digits, a few per text at most, take one rarely taken branch.
struct ActionEffect {
  uint8_t radix;          // integer and hex digits: 10 and 16; 1 leaves the integer alone
  uint8_t digitMask;      // 0x0F keeps the digit of an integer or hex digit, 0 drops it
  uint8_t fraction;       // 1 for a fraction digit
  uint8_t fractionMask;   // 0x0F for a fraction digit
  uint8_t signOrExponent; // a sign, an exponent sign or an exponent digit
};

constexpr ActionEffect kActionEffects[ng::kActionCount] = {
    /* none           */ {1, 0, 0, 0, 0},
    /* sign           */ {1, 0, 0, 0, 1},
    /* integer digit  */ {10, 0x0F, 0, 0, 0},
    /* fraction digit */ {1, 0, 1, 0x0F, 0},
    /* exponent sign  */ {1, 0, 0, 0, 1},
    /* exponent digit */ {1, 0, 0, 0, 1},
    /* hex digit      */ {16, 0x0F, 0, 0, 0},
    /* reject         */ {1, 0, 0, 0, 0},
};

// Integer arithmetic gives the double arithmetic's value exactly while every intermediate value
// is an integer no greater than 2^53.
constexpr uint64_t kExactIntegerLimit = uint64_t{1} << 53;

// Exponent digits saturate here instead of wrapping: any exponent this large already overflows
// or underflows a double.
constexpr uint32_t kExponentLimit = 0xFFFF;

// The value of a digit byte: "0" to "9" give 0 to 9, "A" to "F" and "a" to "f" give 10 to 15.
// Other bytes give garbage that the action's mask drops.
inline unsigned DigitValue(uint8_t byte) { return (byte & 0x0Fu) + 9u * (byte >> 6); }

// mantissa * base^exponent by repeated squaring, base 10.0 or the double nearest 0.1.
double ApplyExponent(double mantissa, uint32_t exponent, bool negative) {
  double base = negative ? 0.1 : 10.0;
  if (exponent & 1) mantissa = mantissa * base;
  exponent >>= 1;
  while (exponent != 0) {
    base = base * base;
    if (exponent & 1) mantissa = mantissa * base;
    exponent >>= 1;
  }
  return mantissa;
}

class NumberMachine {
 public:
  static constexpr const ByteClassTable& kClasses = ng::kClasses;
  static constexpr uint8_t kRejectAction = ng::kReject;

  static Transition TransitionFor(uint8_t cls, unsigned state) {
    const uint16_t entry = ng::kTransitions[cls][state];
    return Transition{static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry & 0xFF)};
  }

  // Inlined into the scan loop, so that the working data stays in registers.
  template <typename Unit>
  [[gnu::always_inline]] inline ScanStep Apply(uint8_t action, uint8_t byte, const Unit* /*rest*/) {
    const ActionEffect effect = kActionEffects[action];
    const unsigned digit = DigitValue(byte);
    // Integer and hex digits in exact integers; past 2^53, or from the first fraction digit on,
    // the value lives in `mantissa_`. Either switch happens once per text, so it predicts well.
    if (!inDouble_) {
      const uint64_t next = integer_ * effect.radix + (digit & effect.digitMask);
      if (next > kExactIntegerLimit || effect.fraction != 0) {
        inDouble_ = true;
        mantissa_ = static_cast<double>(static_cast<int64_t>(integer_));
      } else {
        integer_ = next;
      }
    }
    if (inDouble_) {
      if (effect.radix != 1) {
        mantissa_ = mantissa_ * effect.radix;
        mantissa_ = mantissa_ + static_cast<double>(digit & effect.digitMask);
      }
      // Counts up to the first zero weight, where it stays.
      fractionDigits_ =
          std::min<uint32_t>(fractionDigits_ + effect.fraction, kFractionScaleCount - 1);
      // Adds +0.0 for every other action, which leaves the (non-negative) mantissa as it is.
      const double fractionDigit = static_cast<double>(digit & effect.fractionMask);
      mantissa_ = mantissa_ + fractionDigit * kFractionScales[fractionDigits_];
    }
    if (effect.signOrExponent != 0) ApplySignOrExponent(action, byte, digit);
    return ScanStep::kNext;
  }

  bool Finish(unsigned state) {
    if (!ng::kAccepts[state]) return false;
    double mantissa = inDouble_ ? mantissa_ : static_cast<double>(static_cast<int64_t>(integer_));
    // A zero mantissa stays zero: squaring the base up to infinity would make it NaN.
    if (mantissa != 0.0) mantissa = ApplyExponent(mantissa, exponent_, exponentNegative_);
    value_ = negative_ ? -mantissa : mantissa;
    return true;
  }

  double value() const { return value_; }

 private:
  [[gnu::always_inline]] inline void ApplySignOrExponent(uint8_t action, uint8_t byte,
                                                         unsigned digit) {
    if (action == ng::kSignAction) {
      negative_ = byte == '-';
    } else if (action == ng::kExponentSign) {
      exponentNegative_ = byte == '-';
    } else {
      exponent_ = std::min(exponent_ * 10 + digit, kExponentLimit);
    }
  }

  uint64_t integer_ = 0;
  double mantissa_ = 0.0;
  bool inDouble_ = false;
  uint32_t fractionDigits_ = 0;  // saturates at the first zero weight
  uint32_t exponent_ = 0;
  bool negative_ = false;
  bool exponentNegative_ = false;
  double value_ = 0.0;
};

}  // namespace

bool TextToNumber(const char* text, double* value) { return ScanValue<NumberMachine>(text, value); }

bool WideTextToNumber(const WideChar* text, double* value) {
  return ScanValue<NumberMachine>(text, value);
}

}  // namespace varok
