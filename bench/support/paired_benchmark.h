// Google Benchmark entries that run a paired comparison: each benchmark iteration is one round
// of PairedRounds, and the entry reports, as counters of the run's JSON output,
//   "ns:<alternative>"     median time per operation of each alternative, and
//   "ratio:<alternative>"  median per-round time of the first alternative over this one's
//                          (below 1: the first alternative is faster).
// Google Benchmark's own time column is the time of a whole round and means little.
#ifndef VAROK_BENCH_SUPPORT_PAIRED_BENCHMARK_H
#define VAROK_BENCH_SUPPORT_PAIRED_BENCHMARK_H

#include <functional>
#include <string>
#include <vector>

#include "paired_rounds.h"

namespace varok {
namespace bench {

// Registers the comparison `name`. `make` builds the alternatives (and the inputs they share)
// anew for every run of the entry; what they capture is released when the run ends. When one
// operation handles `unitsPerOperation` items (elements appended, records checked), the "ns:"
// counters give the time per item. `timing` says how a slice on several threads is timed.
void RegisterPaired(const std::string& name, std::function<std::vector<Alternative>()> make,
                    unsigned threads = 1, double unitsPerOperation = 1,
                    ThreadedTiming timing = ThreadedTiming::kEvenCounts);

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_PAIRED_BENCHMARK_H
