#include "values/string_value_reading.h"

#include <cmath>
#include <cstdint>

#include "textconv/time_look_ahead.h"
#include "varok/text.h"

namespace varok {
namespace {

// The readers for one character type.
struct NarrowReaders {
  static bool Word(const char* text, bool* value) { return TextToBool(text, value); }
  static bool Number(const char* text, double* value) { return TextToNumber(text, value); }
  static bool Time(const char* text, double* days) { return TextToTime(text, days); }
};
struct WideReaders {
  static bool Word(const WideChar* text, bool* value) { return WideTextToBool(text, value); }
  static bool Number(const WideChar* text, double* value) { return WideTextToNumber(text, value); }
  static bool Time(const WideChar* text, double* days) { return WideTextToTime(text, days); }
};

// Every boolean word begins with a letter, and case folding maps letters to letters only, so a
// text beginning with a blank, a digit, a sign, a point or a colon is never a word. Every number,
// duration and date begins with one of these bytes: skipping the word comparisons for them
// changes no answer and keeps those texts on their short path.
// All of these units lie below 64, so one bit of a mask answers for each.
constexpr uint64_t kNeverWordFirst =
    1ull << ' ' | 0x3FFull << '0' | 1ull << '+' | 1ull << '-' | 1ull << '.' | 1ull << ':';
template <class Char>
bool CannotBeWord(Char first) {
  const uint32_t unit = static_cast<uint32_t>(first);
  return unit < 64 && (kNeverWordFirst >> unit & 1) != 0;
}

// What the first accepting reader made of a text.
struct Reading {
  enum Source { kNothing, kWord, kValue } source;
  bool word;     // kWord: the word's boolean
  double value;  // kValue: the number or the day value
};

// The number reader, then the time readers; a text that only a time reader can accept goes
// there without a number scan first (TimeSeparatorAfterLeadingDigits).
template <class Readers, class Char>
[[gnu::always_inline]] inline bool ReadNumberOrTime(const Char* text, double* value) {
  const Char* next = TimeSeparatorAfterLeadingDigits(text);
  return next ? TextToTimeAfterDigits(text, next, value)
              : Readers::Number(text, value) || Readers::Time(text, value);
}

// Out of line: the word reader's registers and stack frame stay off the path of the texts that
// cannot be words.
template <class Readers, class Char>
[[gnu::noinline]] Reading ReadWordFirst(const Char* text) {
  bool word = false;
  if (Readers::Word(text, &word)) return {Reading::kWord, word, 0.0};
  // Most texts that are no words begin with a letter, which no other reader takes first.
  if (NoNumberOrTimeStartsWith(text[0])) return {Reading::kNothing, false, 0.0};
  double value = 0.0;
  if (ReadNumberOrTime<Readers>(text, &value)) return {Reading::kValue, false, value};
  return {Reading::kNothing, false, 0.0};
}

// A number or day value reads as true unless it is zero or not a number.
bool ValueAsBool(double value) { return value != 0.0 && !std::isnan(value); }

bool AsBool(const Reading& reading) {
  switch (reading.source) {
    case Reading::kWord: return reading.word;
    case Reading::kValue: return ValueAsBool(reading.value);
    case Reading::kNothing: break;
  }
  return false;
}

double AsDouble(const Reading& reading) {
  switch (reading.source) {
    case Reading::kWord: return reading.word ? 1.0 : 0.0;
    case Reading::kValue: return reading.value;
    case Reading::kNothing: break;
  }
  return 0.0;
}

// The texts that cannot be words are read here, the others by ReadWordFirst.
template <class Readers, class Char>
bool ReadAsBool(const Char* text) {
  double value = 0.0;
  if (!CannotBeWord(text[0])) return AsBool(ReadWordFirst<Readers>(text));
  return ReadNumberOrTime<Readers>(text, &value) && ValueAsBool(value);
}

template <class Readers, class Char>
double ReadAsDouble(const Char* text) {
  double value = 0.0;
  if (!CannotBeWord(text[0])) return AsDouble(ReadWordFirst<Readers>(text));
  return ReadNumberOrTime<Readers>(text, &value) ? value : 0.0;
}

}  // namespace

bool ReadStringAsBool(const char* text) { return ReadAsBool<NarrowReaders>(text); }
bool ReadStringAsBool(const WideChar* text) { return ReadAsBool<WideReaders>(text); }
double ReadStringAsDouble(const char* text) { return ReadAsDouble<NarrowReaders>(text); }
double ReadStringAsDouble(const WideChar* text) { return ReadAsDouble<WideReaders>(text); }

}  // namespace varok
