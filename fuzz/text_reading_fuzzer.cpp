// Fuzzes the text readers through the string guts: any bytes as a narrow text through
// NewAnsiGuts, read with ToBool and ToDouble, and the same text as UTF-16 through NewUnicodeGuts.
// Oracles:
//  - the number grammar: a second, plain-loop reading of it (number_grammar_model.h) must accept
//    exactly the texts TextToNumber accepts, with the same bits;
//  - the boolean words: a plain comparison with the thirteen words, ignoring ASCII case;
//  - the order of readings: ToBool and ToDouble of the string value follow from the first reader
//    that accepts (word, number, then duration or date);
//  - wide and narrow agree: the UTF-16 text reads exactly as the narrow text in which every code
//    unit outside ASCII stands as a byte that no grammar knows;
//  - the time readers' direct paths for short texts answer as their table scans alone;
//  - a reader that rejects leaves its result as it was.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "number_grammar_model.h"
#include "textconv/scanned_time_readers.h"
#include "varok/exports.h"
#include "varok/text.h"

namespace varok {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "text readers disagree (%s) on a text of %zu bytes\n", what, text.size());
  std::abort();
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// 1 for a true word, 0 for a false word, -1 for no word; case is ignored, nothing is trimmed.
int WordModel(const std::string& text) {
  static const char* const kTrue[] = {"on",           "yes", "y", "true", "t", "it just works",
                                      "unbelievable!"};
  static const char* const kFalse[] = {"off", "no", "n", "false", "nil", "yeah, right"};
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* word : kTrue)
    if (folded == word) return 1;
  for (const char* word : kFalse)
    if (folded == word) return 0;
  return -1;
}

// What a string value with this text must answer, from the readers' own answers.
struct Expected {
  bool asBool;
  double asDouble;
};

const double kUntouched = -12345.678;

Expected ReadNarrow(const std::string& text) {
  const char* c = text.c_str();
  const int word = WordModel(text);
  // Starts as no word would leave it: a word must change it, and no word leaves it true.
  bool flag = word != 1;
  const bool isWord = TextToBool(c, &flag);
  if (isWord != (word >= 0) || flag != (word != 0)) Fail("boolean words", text);
  if (isWord) return {word == 1, word == 1 ? 1.0 : 0.0};

  varok_fuzz::ModelNumber model = varok_fuzz::ReadNumberModel(c, text.size());
  double number = kUntouched;
  const bool isNumber = TextToNumber(c, &number);
  if (isNumber != model.accepted) Fail("number accepted", text);
  if (!isNumber && !SameBits(number, kUntouched)) Fail("rejected number wrote its result", text);
  // Past 65535 the exponent's treatment is the implementation's own; below, the bits are fixed.
  if (isNumber && model.writtenExponent <= 65535 && !SameBits(number, model.value))
    Fail("number bits", text);
  if (isNumber) return {number != 0.0 && number == number, number};

  double days = kUntouched;
  const bool isTime = TextToTime(c, &days);
  if (!isTime && !SameBits(days, kUntouched)) Fail("rejected time wrote its result", text);
  double scanned = kUntouched;
  if ((ScanDuration(c, &scanned) || ScanDate(c, &scanned)) != isTime || !SameBits(scanned, days))
    Fail("time direct paths and scans", text);
  if (isTime) return {days != 0.0 && days == days, days};
  return {false, 0.0};
}

void CheckString(const std::string& text, const std::u16string& wide) {
  const Expected narrow = ReadNarrow(text);
  IVarDataAnsi* ansi = NewAnsiGuts(text.c_str());
  if (!ansi) Fail("NewAnsiGuts", text);
  if (ansi->Length() != text.size() || std::strcmp(ansi->Text(), text.c_str()) != 0)
    Fail("ansi text", text);
  if (ansi->ToBool() != narrow.asBool) Fail("ansi ToBool", text);
  if (!SameBits(ansi->ToDouble(), narrow.asDouble)) Fail("ansi ToDouble", text);
  ansi->Release();

  // The wide text reads as its narrow image: ASCII units as themselves, any other as 0x80.
  std::string image;
  for (char16_t unit : wide) image += unit < 0x80 ? static_cast<char>(unit) : '\x80';
  const Expected expected = ReadNarrow(image);
  const WideChar* units = reinterpret_cast<const WideChar*>(wide.c_str());
  const int word = WordModel(image);
  bool flag = word != 1;
  if (WideTextToBool(units, &flag) != (word >= 0) || flag != (word != 0)) Fail("wide words", image);
  double number = kUntouched, narrowNumber = kUntouched;
  if (WideTextToNumber(units, &number) != TextToNumber(image.c_str(), &narrowNumber) ||
      !SameBits(number, narrowNumber))
    Fail("wide number", image);
  double days = kUntouched, narrowDays = kUntouched;
  if (WideTextToTime(units, &days) != TextToTime(image.c_str(), &narrowDays) ||
      !SameBits(days, narrowDays))
    Fail("wide time", image);
  IVarDataUnicode* unicode = NewUnicodeGuts(units);
  if (!unicode) Fail("NewUnicodeGuts", image);
  if (unicode->Length() != wide.size()) Fail("unicode length", image);
  if (unicode->ToBool() != expected.asBool) Fail("unicode ToBool", image);
  if (!SameBits(unicode->ToDouble(), expected.asDouble)) Fail("unicode ToDouble", image);
  unicode->Release();
}

}  // namespace
}  // namespace varok

// The first byte chooses how the rest becomes UTF-16: each byte one unit (even), or each pair of
// bytes one unit, low byte first (odd), which reaches every code unit, surrogates included. The
// narrow text is the rest up to its first NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool pairs = data[0] & 1;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  std::string text(rest, strnlen(rest, size - 1));
  std::u16string wide;
  if (pairs) {
    for (size_t i = 1; i + 1 < size; i += 2) {
      char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
      if (unit == 0) break;
      wide += unit;
    }
  } else {
    for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  varok::CheckString(text, wide);
  return 0;
}
