// Number texts: TextToNumber against glibc strtod, std::from_chars (double) and fast_float on the
// same corpora, in ns per text; the whole ToDouble of an ANSI string value (boolean words, then
// the number, then dates) against TextToNumber alone; and UTF-16 texts against narrow ones.
//
// The alternatives are handed each text's length, which TextToNumber finds for itself by reading
// up to the NUL: a user of from_chars usually has the length at hand. strtod must stop at the
// NUL for a text to count as a number, the test any whole-text reading makes.
#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/number_corpora.h"
#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/text.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// The texts of one corpus, kept alive for the alternatives that read them.
struct Corpus {
  std::vector<std::string> texts;
  std::vector<std::u16string> wide;  // the same texts in UTF-16
  std::vector<VarData> values;       // the same texts as ANSI string values, when asked for

  Corpus(std::vector<std::string> all, bool asValues) : texts(std::move(all)) {
    for (const std::string& text : texts) {
      wide.emplace_back(text.begin(), text.end());
      if (asValues) values.push_back(VarData::Adopt(KindAnsi, NewAnsiGuts(text.c_str())));
    }
  }
};

// Reads `n` texts, going round the corpus, with `read(i, &value)`; keeps every answer and value.
template <class Read>
void ReadTexts(size_t size, uint64_t n, Read read) {
  Cycle(size, n, [&](size_t i) {
    double value = 0;
    const bool ok = read(i, &value);
    Keep(ok);
    Keep(value);
  });
}

// A from_chars-style parse that must take the whole text to count as a number.
template <class Result>
bool TookWholeText(const Result& result, const std::string& text) {
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::vector<Alternative> AgainstOtherParsers(std::vector<std::string> texts) {
  auto corpus = std::make_shared<Corpus>(std::move(texts), false);
  size_t size = corpus->texts.size();
  return {
      {"varok",
       [corpus, size](unsigned, uint64_t n) {
         const std::vector<std::string>& all = corpus->texts;
         ReadTexts(size, n,
                   [&](size_t i, double* value) { return TextToNumber(all[i].c_str(), value); });
       }},
      {"strtod",
       [corpus, size](unsigned, uint64_t n) {
         const std::vector<std::string>& all = corpus->texts;
         ReadTexts(size, n, [&](size_t i, double* value) {
           char* end = nullptr;
           *value = std::strtod(all[i].c_str(), &end);
           return end == all[i].c_str() + all[i].size() && !all[i].empty();
         });
       }},
      {"from_chars",
       [corpus, size](unsigned, uint64_t n) {
         const std::vector<std::string>& all = corpus->texts;
         ReadTexts(size, n, [&](size_t i, double* value) {
           return TookWholeText(
               std::from_chars(all[i].data(), all[i].data() + all[i].size(), *value), all[i]);
         });
       }},
      {"fast_float",
       [corpus, size](unsigned, uint64_t n) {
         const std::vector<std::string>& all = corpus->texts;
         ReadTexts(size, n, [&](size_t i, double* value) {
           return TookWholeText(
               fast_float::from_chars(all[i].data(), all[i].data() + all[i].size(), *value),
               all[i]);
         });
       }},
  };
}

// The whole reading of a string value as a double, against the number reader alone on the
// value's own text (the same bytes at the same addresses, so that both read the same memory).
std::vector<Alternative> ToDoubleAgainstNumber(std::vector<std::string> texts) {
  auto corpus = std::make_shared<Corpus>(std::move(texts), true);
  size_t size = corpus->texts.size();
  auto valueTexts = std::make_shared<std::vector<const char*>>();
  for (const VarData& value : corpus->values)
    valueTexts->push_back(static_cast<IVarDataAnsi*>(value.Guts())->Text());
  return {
      {"ToDouble",
       [=](unsigned, uint64_t n) {
         Cycle(size, n, [&](size_t i) { Keep(corpus->values[i].ToDouble()); });
       }},
      {"TextToNumber",
       [=](unsigned, uint64_t n) {
         ReadTexts(size, n,
                   [&](size_t i, double* value) { return TextToNumber((*valueTexts)[i], value); });
       }},
  };
}

std::vector<Alternative> WideAgainstNarrow(std::vector<std::string> texts) {
  auto corpus = std::make_shared<Corpus>(std::move(texts), false);
  size_t size = corpus->texts.size();
  return {
      {"wide",
       [=](unsigned, uint64_t n) {
         ReadTexts(size, n, [&](size_t i, double* value) {
           return WideTextToNumber(corpus->wide[i].c_str(), value);
         });
       }},
      {"narrow",
       [=](unsigned, uint64_t n) {
         ReadTexts(size, n, [&](size_t i, double* value) {
           return TextToNumber(corpus->texts[i].c_str(), value);
         });
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("numbers/mix", [] { return AgainstOtherParsers(Mix()); });
  RegisterPaired("numbers/short", [] { return AgainstOtherParsers(ShortTexts()); });
  RegisterPaired("numbers/integers", [] { return AgainstOtherParsers(Shuffled(kIntegers)); });
  RegisterPaired("numbers/decimals", [] { return AgainstOtherParsers(Shuffled(kDecimals)); });
  RegisterPaired("numbers/exponents", [] { return AgainstOtherParsers(Shuffled(kExponents)); });
  RegisterPaired("numbers/hex", [] { return AgainstOtherParsers(Shuffled(kHex)); });
  RegisterPaired("numbers/digits_17", [] { return AgainstOtherParsers(Shuffled(kDigits17)); });
  RegisterPaired("numbers/not_numbers", [] { return AgainstOtherParsers(Shuffled(kWords)); });
  RegisterPaired("numbers/to_double_mix", [] { return ToDoubleAgainstNumber(Mix()); });
  RegisterPaired("numbers/to_double_numbers_only", [] {
    return ToDoubleAgainstNumber(
        Shuffled(Join({&kIntegers, &kDecimals, &kExponents, &kHex, &kDigits17})));
  });
  RegisterPaired("numbers/utf16_mix", [] { return WideAgainstNarrow(Mix()); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
