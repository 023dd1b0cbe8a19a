// Paired rounds: the comparison harness of every benchmark here.
//
// This machine's cores change speed from minute to minute, so timing one alternative for a second
// and then the next one compares two different machines. A PairedRounds object instead runs every
// alternative for one short slice in turn within a round, takes the ratio of their times inside
// the round, and summarises a run by the medians of the per-round figures. The order of the
// alternatives rotates from round to round so that none always runs first.
#ifndef VAROK_BENCH_SUPPORT_PAIRED_ROUNDS_H
#define VAROK_BENCH_SUPPORT_PAIRED_ROUNDS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varok {
namespace bench {

// Keeps the compiler from dropping the computation of `value`, and from keeping it only in a
// register across the point where it is "used".
template <class T>
inline void Keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Calls `each(i)` `count` times, i going round 0 to size - 1 (without a division per call, which
// would cost more than some of the operations measured).
template <class Each>
inline void Cycle(size_t size, uint64_t count, Each each) {
  size_t i = 0;
  for (uint64_t done = 0; done < count; ++done) {
    each(i);
    if (++i == size) i = 0;
  }
}

// One way of doing the measured operation. `run(thread, count)` does it `count` times on behalf
// of worker `thread` (always 0 single-threaded). Every alternative of one comparison does the same
// work on the same inputs, so that their times per operation compare.
struct Alternative {
  std::string name;
  std::function<void(unsigned thread, uint64_t count)> run;
  // On several workers: run by one of them at a time, the next one in each round, while the
  // others wait. One thread's figure taken on the same threads in the same rounds as the others',
  // so that a machine whose cores differ in speed, or change speed, weighs alike on both.
  bool alone = false;
};

// How a slice on several workers is timed. Either way the figure is the wall time per operation
// of one worker, so that N workers give N times one worker's throughput exactly when the figure
// at N equals the figure at 1.
enum class ThreadedTiming {
  // Every worker runs the slice's count; the slice lasts from its start until the last worker is
  // done. The time an even split of a batch takes: a worker that finishes early waits for the
  // slowest, whose core's speed then sets the figure.
  kEvenCounts,
  // Every worker runs operations, a few at a time, until the window closes once each has run at
  // least 16 such chunks; each worker's rate is its operations over its own span (its start to its
  // last chunk's end), and the figure is the number of workers over the sum of their rates. The
  // total throughput of all workers running at once, whatever the speed of each one's core.
  kSharedWindow,
};

// Medians over the rounds of one comparison.
struct PairedSummary {
  std::vector<std::string> names;
  std::vector<double> nanoseconds;  // per operation and alternative (wall time per thread)
  std::vector<double> ratios;       // per-round time of alternative 0 over that of alternative i
  size_t rounds = 0;
};

// The aim for one slice, unless a comparison asks for another.
inline constexpr double kSliceSeconds = 100e-6;

class PairedRounds {
 public:
  // `threads` workers run each slice together, timed as `timing` says. `sliceSeconds` is the aim
  // for one slice (for kSharedWindow, for the operations of one worker's 16 chunks).
  explicit PairedRounds(std::vector<Alternative> alternatives, unsigned threads = 1,
                        double sliceSeconds = kSliceSeconds,
                        ThreadedTiming timing = ThreadedTiming::kEvenCounts);
  ~PairedRounds();
  PairedRounds(const PairedRounds&) = delete;
  PairedRounds& operator=(const PairedRounds&) = delete;

  // Picks for each alternative the operation count that fills one slice (and warms it up).
  void Calibrate();
  // One slice of every alternative; records their times per operation.
  void RunRound();
  // Medians of the rounds run so far (at least one).
  PairedSummary Summary() const;

 private:
  class Workers;
  double TimeSlice(size_t alternative, uint64_t count);  // seconds of wall time

  std::vector<Alternative> alternatives_;
  std::vector<uint64_t> counts_;
  std::vector<std::vector<double>> nanoseconds_;  // [round][alternative]
  double sliceSeconds_;
  std::unique_ptr<Workers> workers_;  // null single-threaded: the caller runs the slices
};

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_PAIRED_ROUNDS_H
