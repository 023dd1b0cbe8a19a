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

// A shuffled mix of every corpus, each text several times, in a fixed order from run to run.
std::vector<std::string> Mix();

// The short texts: integers and decimals.
std::vector<std::string> ShortTexts();

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_NUMBER_CORPORA_H
