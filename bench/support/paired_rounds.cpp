#include "paired_rounds.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace varok {
namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Waits a little; after many waits in a row it gives the core away, so that on a machine with
// fewer free cores than workers (a CI runner) the waiting threads do not starve the working ones.
inline void CpuRelax(unsigned& waits) {
  if (++waits < 4096) {
    __builtin_ia32_pause();
  } else {
    std::this_thread::yield();
  }
}

double Median(std::vector<double> values) {
  size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  double upper = values[middle];
  if (values.size() % 2 != 0) return upper;
  return (upper + *std::max_element(values.begin(), values.begin() + middle)) / 2;
}

}  // namespace

// Threads that stay alive for the whole comparison and spin between slices, so that starting a
// slice costs a store and a cache-line transfer, not a wake-up from the kernel.
class PairedRounds::Workers {
 public:
  Workers(unsigned count, const std::vector<Alternative>& alternatives, ThreadedTiming timing)
      : alternatives_(alternatives), timing_(timing), rates_(count) {
    for (unsigned thread = 0; thread < count; ++thread)
      threads_.emplace_back([this, thread] { Serve(thread); });
  }
  ~Workers() {
    stop_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    for (std::thread& thread : threads_) thread.join();
  }

  // Runs `alternative` on every worker at once (an `alone` one on the next worker in turn only),
  // `count` operations each or (kSharedWindow) as many as the window holds; answers the wall time
  // `count` operations take on one worker.
  double Slice(size_t alternative, uint64_t count) {
    alternative_ = alternative;
    count_ = count;
    const bool alone = alternatives_[alternative].alone;
    if (alone) soloWorker_ = static_cast<unsigned>(soloTurns_++ % threads_.size());
    const size_t working = alone ? 1 : threads_.size();
    done_.store(0, std::memory_order_relaxed);
    warm_.store(0, std::memory_order_relaxed);
    closed_.store(false, std::memory_order_relaxed);
    if (alone) {
      std::lock_guard<std::mutex> lock(aloneMutex_);
      aloneDone_ = false;
    }
    Clock::time_point start = Clock::now();
    generation_.fetch_add(1, std::memory_order_release);
    unsigned waits = 0;
    if (timing_ == ThreadedTiming::kSharedWindow) {
      while (warm_.load(std::memory_order_acquire) != working) CpuRelax(waits);
      closed_.store(true, std::memory_order_relaxed);
    }
    // The workers that sit out an `alone` slice are blocked until the one working is done, and
    // count themselves done only once woken.
    while (done_.load(std::memory_order_acquire) != working) CpuRelax(waits);
    const Clock::time_point end = Clock::now();
    if (alone) {
      {
        std::lock_guard<std::mutex> lock(aloneMutex_);
        aloneDone_ = true;
      }
      aloneOver_.notify_all();
      while (done_.load(std::memory_order_acquire) != threads_.size()) CpuRelax(waits);
    }
    if (timing_ == ThreadedTiming::kEvenCounts)
      return std::chrono::duration<double>(end - start).count();
    double total = 0;  // operations per second, all working workers together
    for (unsigned thread = 0; thread < threads_.size(); ++thread)
      if (!alone || thread == soloWorker_) total += rates_[thread].perSecond;
    return static_cast<double>(count) * static_cast<double>(working) / total;
  }

 private:
  void Serve(unsigned thread) {
    uint64_t seen = 0;
    for (;;) {
      uint64_t now;
      unsigned waits = 0;
      while ((now = generation_.load(std::memory_order_acquire)) == seen) CpuRelax(waits);
      seen = now;
      if (stop_.load(std::memory_order_relaxed)) return;
      if (alternatives_[alternative_].alone && thread != soloWorker_) {
        // Another worker's turn to run alone: this one leaves its core idle meanwhile, as the
        // other cores of a process with one working thread are, rather than spinning beside it.
        std::unique_lock<std::mutex> lock(aloneMutex_);
        aloneOver_.wait(lock, [this] { return aloneDone_; });
      } else if (timing_ == ThreadedTiming::kSharedWindow) {
        RunWindow(thread);
      } else {
        alternatives_[alternative_].run(thread, count_);
      }
      done_.fetch_add(1, std::memory_order_release);
    }
  }

  // Chunks of a sixteenth of the slice's count until the window closes, which it does only once
  // every worker has run 16 of them; the operation a worker is in when it closes thus adds at
  // most about a sixteenth to its span, and runs beside fewer others only for that long.
  void RunWindow(unsigned thread) {
    constexpr uint64_t kChunks = 16;
    const uint64_t chunk = std::max<uint64_t>(1, count_ / kChunks);
    const Alternative& alternative = alternatives_[alternative_];
    uint64_t chunks = 0;
    const Clock::time_point start = Clock::now();
    do {
      alternative.run(thread, chunk);
      if (++chunks == kChunks) warm_.fetch_add(1, std::memory_order_release);
    } while (chunks < kChunks || !closed_.load(std::memory_order_relaxed));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rates_[thread].perSecond = static_cast<double>(chunks * chunk) / seconds;
  }

  // One worker's rate in the last window, on a line of its own.
  struct alignas(64) Rate {
    double perSecond = 0;
  };

  const std::vector<Alternative>& alternatives_;
  const ThreadedTiming timing_;
  std::vector<Rate> rates_;  // written by each worker before it counts itself done
  std::vector<std::thread> threads_;
  // Written by the coordinator before the generation is bumped, read by workers after they see it.
  size_t alternative_ = 0;
  uint64_t count_ = 0;
  unsigned soloWorker_ = 0;  // the worker that runs an `alone` alternative's slice
  unsigned soloTurns_ = 0;   // the coordinator's own: `alone` slices run so far
  std::mutex aloneMutex_;    // guards aloneDone_
  std::condition_variable aloneOver_;
  bool aloneDone_ = false;  // the working worker of the current `alone` slice is done
  alignas(64) std::atomic<uint64_t> generation_{0};
  alignas(64) std::atomic<size_t> done_{0};
  alignas(64) std::atomic<size_t> warm_{0};  // workers that have run their 16 chunks
  alignas(64) std::atomic<bool> closed_{false};
  std::atomic<bool> stop_{false};
};

PairedRounds::PairedRounds(std::vector<Alternative> alternatives, unsigned threads,
                           double sliceSeconds, ThreadedTiming timing)
    : alternatives_(std::move(alternatives)),
      counts_(alternatives_.size(), 1),
      sliceSeconds_(sliceSeconds) {
  if (alternatives_.empty())
    throw std::invalid_argument("a comparison needs at least one alternative");
  if (threads > 1) workers_.reset(new Workers(threads, alternatives_, timing));
}

PairedRounds::~PairedRounds() = default;

double PairedRounds::TimeSlice(size_t alternative, uint64_t count) {
  if (workers_) return workers_->Slice(alternative, count);
  Clock::time_point start = Clock::now();
  alternatives_[alternative].run(0, count);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void PairedRounds::Calibrate() {
  // The least of three, so that one slice that lost its core to another process (a whole
  // scheduler tick) cannot pass for a full one and leave the count far too small.
  auto leastOfThree = [this](size_t a, uint64_t count) {
    double seconds = TimeSlice(a, count);
    for (int again = 0; again < 2; ++again) seconds = std::min(seconds, TimeSlice(a, count));
    return seconds;
  };
  for (size_t a = 0; a < alternatives_.size(); ++a) {
    uint64_t count = 1;
    for (;;) {
      double seconds = leastOfThree(a, count);
      if (seconds >= sliceSeconds_) {
        // A slice's time should be that of its operations. Workers that have only just started
        // (a thread not yet on a core of its own, pages touched for the first time) can make the
        // first slices last the aim whatever their count, and a count settled then stays far too
        // small: every later slice would time the start and end of a slice, not the operations
        // (seen: a count of 1 and 1,800 ns "per copy" for every alternative). So the count is
        // taken only once twice as many operations take clearly longer.
        if (leastOfThree(a, count * 2) >= 1.6 * seconds) break;
        count *= 2;
        continue;
      }
      // Grow towards the aim, at most 16 times per step so that one slow first slice (a cold
      // cache, a page fault) cannot make the slice far too long.
      double factor = seconds > 0 ? 1.2 * sliceSeconds_ / seconds : 16;
      count = std::max<uint64_t>(count + 1, static_cast<uint64_t>(count * std::min(factor, 16.0)));
    }
    counts_[a] = count;
  }
}

void PairedRounds::RunRound() {
  size_t n = alternatives_.size();
  std::vector<double> round(n);
  for (size_t k = 0; k < n; ++k) {
    size_t a = (nanoseconds_.size() + k) % n;
    round[a] = TimeSlice(a, counts_[a]) * 1e9 / static_cast<double>(counts_[a]);
  }
  nanoseconds_.push_back(std::move(round));
}

PairedSummary PairedRounds::Summary() const {
  PairedSummary summary;
  summary.rounds = nanoseconds_.size();
  if (nanoseconds_.empty()) throw std::logic_error("no round has been run");
  for (size_t a = 0; a < alternatives_.size(); ++a) {
    std::vector<double> times, ratios;
    for (const std::vector<double>& round : nanoseconds_) {
      times.push_back(round[a]);
      ratios.push_back(round[0] / round[a]);
    }
    summary.names.push_back(alternatives_[a].name);
    summary.nanoseconds.push_back(Median(times));
    summary.ratios.push_back(Median(ratios));
  }
  return summary;
}

}  // namespace bench
}  // namespace varok
