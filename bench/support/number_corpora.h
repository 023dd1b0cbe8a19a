// The number texts every number comparison reads, by kind, and their shuffled mix. Shared by the
// internal benchmarks and the client benchmark, so that both read the very same texts.
#ifndef VAROK_BENCH_SUPPORT_NUMBER_CORPORA_H
#define VAROK_BENCH_SUPPORT_NUMBER_CORPORA_H

#include <initializer_list>
#include <string>
#include <vector>

namespace varok {
namespace bench {

extern const std::vector<std::string> kIntegers;
extern const std::vector<std::string> kDecimals;
extern const std::vector<std::string> kExponents;
extern const std::vector<std::string> kHex;
extern const std::vector<std::string> kDigits17;  // 17 to 19 significant digits
extern const std::vector<std::string> kWords;     // texts that are no numbers

// The corpora one after the other.
std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts);

// `texts`, each several times, shuffled in a fixed order from run to run: a reading that goes
// round them cannot learn their order, as it cannot on real input.
std::vector<std::string> Shuffled(const std::vector<std::string>& texts);

// Every corpus, shuffled.
std::vector<std::string> Mix();

// The short texts, shuffled: integers of up to four digits, fractions and exponents of up to
// seven characters.
std::vector<std::string> ShortTexts();

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_NUMBER_CORPORA_H
