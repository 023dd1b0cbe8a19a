// Which workers run each slice of a threaded comparison: every worker for an ordinary
// alternative, exactly one for an `alone` one, the next worker in each round, under both timings.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "paired_rounds.h"

namespace varok {
namespace bench {
namespace {

constexpr unsigned kWorkers = 4;

// The operations each worker ran for one alternative since the last Reset.
struct RunsByWorker {
  std::array<std::atomic<uint64_t>, kWorkers> operations{};
  void Reset() {
    for (auto& count : operations) count.store(0);
  }
  std::vector<unsigned> Workers() const {
    std::vector<unsigned> ran;
    for (unsigned t = 0; t < kWorkers; ++t)
      if (operations[t].load() != 0) ran.push_back(t);
    return ran;
  }
};

Alternative Recording(const char* name, RunsByWorker* runs, bool alone) {
  return {name,
          [runs](unsigned thread, uint64_t count) {
            volatile uint64_t work = 0;
            for (uint64_t i = 0; i < count * 64; ++i) work = work + i;
            runs->operations[thread].fetch_add(count);
          },
          alone};
}

TEST(PairedRounds, AnAloneAlternativeRunsOnOneWorkerAtATimeTakingTurns) {
  for (ThreadedTiming timing : {ThreadedTiming::kEvenCounts, ThreadedTiming::kSharedWindow}) {
    const char* label = timing == ThreadedTiming::kEvenCounts ? "even counts" : "shared window";
    RunsByWorker all, alone;
    PairedRounds rounds({Recording("all", &all, false), Recording("alone", &alone, true)}, kWorkers,
                        20e-6, timing);
    rounds.Calibrate();
    std::vector<unsigned> turns;
    for (unsigned round = 0; round < 2 * kWorkers; ++round) {
      all.Reset();
      alone.Reset();
      rounds.RunRound();
      EXPECT_EQ(all.Workers().size(), kWorkers) << label << ", round " << round;
      const std::vector<unsigned> ran = alone.Workers();
      ASSERT_EQ(ran.size(), 1u) << label << ", round " << round;
      turns.push_back(ran[0]);
    }
    for (unsigned round = 1; round < turns.size(); ++round)
      EXPECT_EQ(turns[round], (turns[round - 1] + 1) % kWorkers) << label << ", round " << round;
    const PairedSummary summary = rounds.Summary();
    for (double ns : summary.nanoseconds)
      EXPECT_TRUE(std::isfinite(ns) && ns > 0) << label << ": " << ns;
  }
}

}  // namespace
}  // namespace bench
}  // namespace varok
