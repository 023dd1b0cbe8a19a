#include "values/string_value_reading.h"

#include <cmath>
#include <cstdint>

#include "varok/text.h"

namespace varok {
namespace {

// The three readers for one character type.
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
template <class Char>
bool CannotBeWord(Char first) {
  return first == Char(' ') || (first >= Char('0') && first <= Char('9')) || first == Char('+') ||
         first == Char('-') || first == Char('.') || first == Char(':');
}

// What the first accepting reader made of a text.
struct Reading {
  enum Source { kNothing, kWord, kValue } source;
  bool word;     // kWord: the word's boolean
  double value;  // kValue: the number or the day value
};

template <class Readers, class Char>
Reading ReadText(const Char* text) {
  bool word = false;
  if (!CannotBeWord(text[0]) && Readers::Word(text, &word)) return {Reading::kWord, word, 0.0};
  double value = 0.0;
  if (Readers::Number(text, &value) || Readers::Time(text, &value)) return {Reading::kValue, false, value};
  return {Reading::kNothing, false, 0.0};
}

bool AsBool(const Reading& reading) {
  switch (reading.source) {
    case Reading::kWord: return reading.word;
    case Reading::kValue: return reading.value != 0.0 && !std::isnan(reading.value);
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

}  // namespace

bool ReadStringAsBool(const char* text) { return AsBool(ReadText<NarrowReaders>(text)); }
bool ReadStringAsBool(const WideChar* text) { return AsBool(ReadText<WideReaders>(text)); }
double ReadStringAsDouble(const char* text) { return AsDouble(ReadText<NarrowReaders>(text)); }
double ReadStringAsDouble(const WideChar* text) { return AsDouble(ReadText<WideReaders>(text)); }

}  // namespace varok
