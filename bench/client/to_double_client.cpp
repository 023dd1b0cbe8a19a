// ToDouble of string values made by the installed library, called through the guts slot as any
// client calls it: number texts against fast_float::from_chars and std::from_chars (which are
// handed each text's length; ToDouble finds it and also tries the boolean words and the date
// readers), UTF-16 values against ANSI ones, and date and duration texts against std::from_chars
// fields composed with the C++20 calendar (told the layout in advance). The set-up checks that
// the alternatives read the number texts as the library does (to the last digit or so: the
// library rounds each step of its reading as its contract fixes, fast_float once).
#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/calendar_reading.h"
#include "support/number_corpora.h"
#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// The texts of one corpus as ANSI and UTF-16 string values of the installed library.
struct Values {
  std::vector<std::string> texts;
  std::vector<VarData> ansi, wide;

  explicit Values(std::vector<std::string> all) : texts(std::move(all)) {
    for (const std::string& text : texts) {
      ansi.push_back(VarData::Adopt(KindAnsi, NewAnsiGuts(text.c_str())));
      const std::basic_string<WideChar> units(text.begin(), text.end());
      wide.push_back(VarData::Adopt(KindUnicode, NewUnicodeGuts(units.c_str())));
    }
  }
};

// The library's step-by-step rounding may overflow where a correctly rounded reading does not
// ("1.7976931348623157e308" reads as infinity): such a text is not compared.
bool Near(double a, double b) {
  return !std::isfinite(a) || std::fabs(a - b) <= 1e-15 * std::fabs(b);
}

template <class Result>
bool TookWholeText(const Result& result, const std::string& text) {
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Reads `n` texts going round the corpus with `read(i, &value)`; keeps every answer and value.
template <class Read>
void ReadTexts(size_t size, uint64_t n, Read read) {
  Cycle(size, n, [&](size_t i) {
    double value = 0;
    Keep(read(i, &value));
    Keep(value);
  });
}

std::vector<Alternative> AgainstParsers(std::vector<std::string> texts) {
  auto values = std::make_shared<Values>(std::move(texts));
  for (size_t i = 0; i < values->texts.size(); ++i) {
    const std::string& text = values->texts[i];
    double expected = 0;
    if (TookWholeText(fast_float::from_chars(text.data(), text.data() + text.size(), expected),
                      text) &&
        (!Near(values->ansi[i].ToDouble(), expected) ||
         !Near(values->wide[i].ToDouble(), expected)))
      throw std::logic_error("ToDouble and fast_float disagree on " + text);
  }
  const size_t size = values->texts.size();
  // clang-format off
  return {
      {"varok", [=](unsigned, uint64_t n) { Cycle(size, n, [&](size_t i) { Keep(values->ansi[i].ToDouble()); }); }},
      {"fast_float",
       [=](unsigned, uint64_t n) {
         ReadTexts(size, n, [&](size_t i, double* value) {
           const std::string& text = values->texts[i];
           return TookWholeText(fast_float::from_chars(text.data(), text.data() + text.size(), *value), text);
         });
       }},
      {"from_chars",
       [=](unsigned, uint64_t n) {
         ReadTexts(size, n, [&](size_t i, double* value) {
           const std::string& text = values->texts[i];
           return TookWholeText(std::from_chars(text.data(), text.data() + text.size(), *value), text);
         });
       }},
  };
  // clang-format on
}

std::vector<Alternative> WideAgainstAnsi(std::vector<std::string> texts) {
  auto values = std::make_shared<Values>(std::move(texts));
  const size_t size = values->texts.size();
  // clang-format off
  return {
      {"utf16", [=](unsigned, uint64_t n) { Cycle(size, n, [&](size_t i) { Keep(values->wide[i].ToDouble()); }); }},
      {"ansi", [=](unsigned, uint64_t n) { Cycle(size, n, [&](size_t i) { Keep(values->ansi[i].ToDouble()); }); }},
  };
  // clang-format on
}

std::vector<Alternative> DateAgainstCalendar(const Layout& layout) {
  auto value = std::make_shared<VarData>(VarData::Adopt(KindAnsi, NewAnsiGuts(layout.text)));
  if (std::fabs(value->ToDouble() - WithCalendar(layout)) > 1e-9)
    throw std::logic_error(std::string("ToDouble and the calendar disagree on ") + layout.text);
  const Layout* l = &layout;
  // clang-format off
  return {
      {"varok", [=](unsigned, uint64_t n) { for (uint64_t i = 0; i < n; ++i) Keep(value->ToDouble()); }},
      {"from_chars_chrono", [=](unsigned, uint64_t n) { for (uint64_t i = 0; i < n; ++i) Keep(WithCalendar(*l)); }},
  };
  // clang-format on
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("to_double/mix", [] { return AgainstParsers(Mix()); });
  RegisterPaired("to_double/short", [] { return AgainstParsers(ShortTexts()); });
  RegisterPaired("to_double/digits_17", [] { return AgainstParsers(Shuffled(kDigits17)); });
  RegisterPaired("to_double/integers", [] { return AgainstParsers(Shuffled(kIntegers)); });
  RegisterPaired("to_double/decimals", [] { return AgainstParsers(Shuffled(kDecimals)); });
  RegisterPaired("to_double/exponents", [] { return AgainstParsers(Shuffled(kExponents)); });
  RegisterPaired("to_double/utf16_mix", [] { return WideAgainstAnsi(Mix()); });
  for (const Layout& layout : kLayouts)
    RegisterPaired(std::string("to_double/") + layout.text,
                   [&layout] { return DateAgainstCalendar(layout); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
