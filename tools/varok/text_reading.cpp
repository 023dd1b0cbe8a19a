/*
 * Gathers what the library's text readers, and two string values built from the same text, make of
 * it. Results collect in a local TextReading that is copied out last, so a false return leaves the
 * caller's struct unchanged.
 */
#include "text_reading.h"

#include "utf8.h"
#include "varok/exports.h"
#include "varok/text.h"
#include "varok/vardata.h"

namespace varok_tool {

bool ReadText(const std::string& text, TextReading* reading) {
  TextReading r;
  r.isWord = varok::TextToBool(text.c_str(), &r.word);
  r.isNumber = varok::TextToNumber(text.c_str(), &r.number);
  if (varok::TextToDuration(text.c_str(), &r.days))
    r.time = TimeKind::kDuration;
  else if (varok::TextToDate(text.c_str(), &r.days))
    r.time = TimeKind::kDate;

  // The values own their guts; both are released when they go out of scope.
  varok::VarData ansi = varok::VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts(text.c_str()));
  WideText wideText = Utf8ToUtf16(text);
  varok::VarData wide =
      varok::VarData::Adopt(varok::KindUnicode, varok::NewUnicodeGuts(wideText.c_str()));
  // Both guts must exist before the conversions below; one failed allocation gives up the whole
  // reading.
  if (!ansi.Guts() || !wide.Guts()) return false;
  r.ansiBool = ansi.ToBool();
  r.ansiDouble = ansi.ToDouble();
  r.wideBool = wide.ToBool();
  r.wideDouble = wide.ToDouble();
  *reading = r;
  return true;
}

}  // namespace varok_tool
