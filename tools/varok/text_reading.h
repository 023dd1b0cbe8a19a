// How the library reads one text: what each of its text readers makes of it, and what ToBool and
// ToDouble give for it as an ANSI and as a wide string value.
#ifndef VAROK_TOOLS_VAROK_TEXT_READING_H
#define VAROK_TOOLS_VAROK_TEXT_READING_H

#include <string>

namespace varok_tool {

enum class TimeKind { kNone, kDuration, kDate };

struct TextReading {
  bool isWord = false;  // one of the boolean words; `word` is its value
  bool word = false;
  bool isNumber = false;  // the number grammar accepts the whole text
  double number = 0.0;
  TimeKind time =
      TimeKind::kNone;  // the duration reader, or failing that the date reader, accepts it
  double days = 0.0;
  bool ansiBool = false;  // of an ANSI string value with the text's bytes
  double ansiDouble = 0.0;
  bool wideBool = false;  // of a wide string value with the text in UTF-16
  double wideDouble = 0.0;
};

// Reads `text` (well-formed UTF-8 without NUL). Each reader is asked on its own, so a text can be
// both a number and a duration ("42"); the string values take the first reading that applies.
// False when a string value cannot be allocated.
bool ReadText(const std::string& text, TextReading* reading);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_TEXT_READING_H
