#include "support/memory_benchmark.h"

#include <algorithm>
#include <stdexcept>

#include "heap_in_use.h"

namespace varok {
namespace bench {
namespace {

constexpr int kRounds = 3;
constexpr size_t kNotRead = static_cast<size_t>(-1);

// The heap bytes that `count` values of `held` take together.
double Growth(const HeldValues& held, size_t count) {
  size_t before = kNotRead;
  std::shared_ptr<void> kept = held.make(count, [&] { before = HeapBytesInUse(); });
  const size_t during = HeapBytesInUse();
  if (before == kNotRead) throw std::logic_error(held.name + ": start() was never called");
  kept.reset();
  // The handles' array was allocated before the first reading and is gone now, so what is left
  // above the first reading was kept by the values (a byte per value allows for the
  // allocator's caches of freed blocks).
  const size_t after = HeapBytesInUse();
  if (after > before + count)
    throw std::runtime_error(held.name + ": " + std::to_string(after - before) +
                             " heap bytes still in use after its values were destroyed");
  return static_cast<double>(during) - static_cast<double>(before);
}

// Heap bytes per value of one round of `held`: what `values` more values add to `values` of
// them. Whatever the heap takes or gives once for a round, whatever the count (the few freed
// blocks it keeps at hand, which the first values get back, or a table it keeps for itself),
// is the same for both and drops out; the share of a growing array, doubled with the count, stays.
double OneRound(const HeldValues& held, size_t values) {
  const double once = Growth(held, values), twice = Growth(held, 2 * values);
  return twice > once ? (twice - once) / static_cast<double>(values) : 0.0;
}

}  // namespace

MemorySummary MeasureMemory(const std::vector<HeldValues>& alternatives, size_t values) {
  MemorySummary summary;
  for (const HeldValues& held : alternatives) {
    double rounds[kRounds];
    for (double& round : rounds) round = OneRound(held, values);
    std::sort(rounds, rounds + kRounds);
    summary.names.push_back(held.name);
    summary.heapBytes.push_back(rounds[kRounds / 2]);
    summary.handleBytes.push_back(static_cast<double>(held.handleBytes));
  }
  return summary;
}

}  // namespace bench
}  // namespace varok
