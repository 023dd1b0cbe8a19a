/*
 * Runs a paired comparison inside a benchmark entry, one round per iteration, and turns the
 * medians into counters once the loop ends.
 */
#include "paired_benchmark.h"

#include <benchmark/benchmark.h>

namespace varok {
namespace bench {

void RegisterPaired(const std::string& name, std::function<std::vector<Alternative>()> make,
                    unsigned threads, double unitsPerOperation, ThreadedTiming timing) {
  benchmark::RegisterBenchmark(
      name.c_str(),
      [make, threads, unitsPerOperation, timing](benchmark::State& state) {
        PairedRounds rounds(make(), threads, kSliceSeconds, timing);
        // Counts start at 1, so they must be settled before the first round, outside the timed
        // loop.
        rounds.Calibrate();
        for (auto _ : state) rounds.RunRound();
        PairedSummary summary = rounds.Summary();
        for (size_t a = 0; a < summary.names.size(); ++a) {
          // With 1,000 units, 5,000 ns per operation is reported as 5.
          state.counters["ns:" + summary.names[a]] = summary.nanoseconds[a] / unitsPerOperation;
          if (a > 0) state.counters["ratio:" + summary.names[a]] = summary.ratios[a];
        }
      })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace bench
}  // namespace varok
