// A second reading of the number grammar, written for the fuzzer as plain sequential code: skip
// blanks, an optional sign, then either "0...x" and hex digits or the decimal parts one after
// the other. It shares nothing with the library's table-driven scanner, so where the two
// disagree one of them is wrong. The arithmetic is the library's: each step rounded to double,
// the exponent kept in 16 bits and applied by repeated squaring of 10 or of the double 0.1, and a
// zero mantissa left as it is (never multiplied by a base that squared its way to infinity).
#ifndef VAROK_FUZZ_NUMBER_GRAMMAR_MODEL_H
#define VAROK_FUZZ_NUMBER_GRAMMAR_MODEL_H

#include <cstddef>
#include <cstdint>

namespace varok_fuzz {

struct ModelNumber {
  bool accepted = false;
  double value = 0.0;
  // The exponent digits as written, without the 16-bit wrap: above 65535 the library's answer
  // is its own choice, and the fuzzer does not compare.
  uint64_t writtenExponent = 0;
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads text[0, length) (no NUL inside) as the number grammar reads it.
inline ModelNumber ReadNumberModel(const char* text, size_t length) {
  ModelNumber result;
  size_t i = 0;
  auto at = [&](size_t k) -> char { return k < length ? text[k] : '\0'; };

  while (at(i) == ' ') ++i;
  bool negative = false, signed_ = false;
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    signed_ = true;
    ++i;
  }

  double mantissa = 0.0;
  // Hexadecimal: one or more zeros (no sign before them), the mark, one or more hex digits, and
  // nothing after them, not even a blank.
  if (!signed_ && at(i) == '0') {
    size_t k = i;
    while (at(k) == '0') ++k;
    if (at(k) == 'x' || at(k) == 'X') {
      size_t digits = k + 1;
      size_t end = digits;
      while (end < length && HexValue(text[end]) >= 0) ++end;
      if (end == digits || end != length) return result;
      for (size_t d = digits; d < end; ++d) {
        mantissa = mantissa * 16;
        mantissa = mantissa + HexValue(text[d]);
      }
      result.accepted = true;
      result.value = mantissa;
      return result;
    }
  }

  // Decimal. Leading zeros of an unsigned number keep the scanner in its "zero" state, which
  // takes no trailing blank; any other digit, or a zero after a sign, is an integer digit.
  size_t integerStart = i;
  bool onlyLeadingZeros = !signed_;
  while (IsDigit(at(i))) {
    if (at(i) != '0') onlyLeadingZeros = false;
    mantissa = mantissa * 10;
    mantissa = mantissa + (at(i) - '0');
    ++i;
  }
  bool integerDigits = i > integerStart;
  bool zeroState = integerDigits && onlyLeadingZeros;  // the scanner's state 2

  bool fractionDigits = false, point = false;
  if (at(i) == '.') {
    point = true;
    ++i;
    double scale = 1.0;
    while (IsDigit(at(i))) {
      scale = scale / 10;
      mantissa = mantissa + (at(i) - '0') * scale;
      fractionDigits = true;
      ++i;
    }
    // A point needs a digit after it unless a significant integer digit came before it: "1."
    // passes, "0." and "." do not.
    bool significantBefore = integerDigits && !zeroState;
    if (!fractionDigits && !significantBefore) return result;
  }
  if (!integerDigits && !point) return result;

  uint16_t exponent = 0;
  bool exponentNegative = false, exponentWritten = false;
  if (at(i) == 'e' || at(i) == 'E') {
    if (!integerDigits && !fractionDigits) return result;
    ++i;
    if (at(i) == '+' || at(i) == '-') {
      exponentNegative = at(i) == '-';
      ++i;
    }
    size_t digits = i;
    while (IsDigit(at(i))) {
      exponent = static_cast<uint16_t>(exponent * 10 + (at(i) - '0'));
      if (result.writtenExponent <= 1000000)
        result.writtenExponent = result.writtenExponent * 10 + (at(i) - '0');
      ++i;
    }
    if (i == digits) return result;
    exponentWritten = true;
  }

  // Trailing blanks, except after a number that is nothing but leading zeros ("0 " is no number,
  // "0e5 " and "0.0 " are).
  if (at(i) == ' ') {
    if (zeroState && !point && !exponentWritten) return result;
    while (at(i) == ' ') ++i;
  }
  if (i != length) return result;

  double base = exponentNegative ? 0.1 : 10.0;
  if (mantissa != 0.0) {
    if (exponent & 1) mantissa = mantissa * base;
    exponent >>= 1;
    while (exponent != 0) {
      base = base * base;
      if (exponent & 1) mantissa = mantissa * base;
      exponent >>= 1;
    }
  }
  result.accepted = true;
  result.value = negative ? -mantissa : mantissa;
  return result;
}

}  // namespace varok_fuzz

#endif  // VAROK_FUZZ_NUMBER_GRAMMAR_MODEL_H
