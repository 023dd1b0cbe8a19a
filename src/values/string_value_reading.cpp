#include "values/string_value_reading.h"

#include <cmath>
#include <cstdint>

#include "textconv/text_readers.h"

namespace varok {
namespace {

// The three readers for one character type.
struct NarrowReaders {
  static bool Word(const char* text, uint8_t* flag) { return TextToBool(text, flag); }
  static bool NumberOrTime(const char* text, double* value) { return TextToNumberOrTime(text, value); }
};
struct WideReaders {
  static bool Word(const WideChar* text, uint8_t* flag) { return WideTextToBool(text, flag); }
  static bool NumberOrTime(const WideChar* text, double* value) { return WideTextToNumberOrTime(text, value); }
};

// Every boolean word begins with a letter, and case folding maps letters to letters only, so a
// text beginning with a blank, a digit, a sign, a point or a colon is never a word. Every number,
// duration and date begins with one of these bytes: skipping the word comparisons for them
// changes no answer and keeps those texts on their short path.
// All of these units lie below 64, so one bit of a mask answers for each.
constexpr uint64_t kNeverWordFirst = 1ull << ' ' | 0x3FFull << '0' | 1ull << '+' | 1ull << '-' | 1ull << '.' |
                                     1ull << ':';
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

template <class Readers, class Char>
Reading ReadNumberOrTime(const Char* text) {
  double value = 0.0;
  if (Readers::NumberOrTime(text, &value)) return {Reading::kValue, false, value};
  return {Reading::kNothing, false, 0.0};
}

// Out of line: the word reader's registers and stack frame stay off the path of the texts that
// cannot be words.
template <class Readers, class Char>
[[gnu::noinline]] Reading ReadWordFirst(const Char* text) {
  uint8_t flag = 0;
  if (Readers::Word(text, &flag)) return {Reading::kWord, flag != 0, 0.0};
  return ReadNumberOrTime<Readers>(text);
}

template <class Readers, class Char>
Reading ReadText(const Char* text) {
  return CannotBeWord(text[0]) ? ReadNumberOrTime<Readers>(text) : ReadWordFirst<Readers>(text);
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
