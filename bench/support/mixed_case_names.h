// Member-like names ("Width_height3", "record_index17"...) for the name-map comparisons: the keys
// as inserted, and the queries, the same names in a random letter case in shuffled order. Also
// the ordered map a user would take instead: std::map with a strcasecmp ordering.
#ifndef VAROK_BENCH_SUPPORT_MIXED_CASE_NAMES_H
#define VAROK_BENCH_SUPPORT_MIXED_CASE_NAMES_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "run_time_case_compare.h"  // from support/posix or support/win32

namespace varok {
namespace bench {

struct Names {
  std::vector<std::string> keys, queries;
  explicit Names(size_t count);
};

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return RunTimeCaseCompare(a.c_str(), b.c_str()) < 0;
  }
};
using OrderedMap = std::map<std::string, int32_t, CaseInsensitiveLess>;

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_MIXED_CASE_NAMES_H
