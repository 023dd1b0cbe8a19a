/*
 * Makes distinct keys from word pairs and a running number, and queries that differ from them only
 * in case and order; seeding with the count repeats both for equal counts.
 */
#include "support/mixed_case_names.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace varok {
namespace bench {

Names::Names(size_t count) {
  static const char* const kWords[] = {"Width", "height", "Record", "index", "Name",
                                       "value", "Count",  "offset", "Line",  "total",
                                       "Start", "length", "First",  "kind"};
  std::mt19937 random(static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    // The number keeps names distinct even without case: 17 gives "index_height17".
    std::string key = std::string(kWords[i % 14]) + "_" + kWords[(i / 14) % 14] + std::to_string(i);
    keys.push_back(key);
    for (char& c : key) c = static_cast<char>(random() % 2 ? std::toupper(c) : std::tolower(c));
    queries.push_back(key);
  }
  std::shuffle(queries.begin(), queries.end(), random);
}

}  // namespace bench
}  // namespace varok
