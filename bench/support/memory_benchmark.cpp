#include "support/memory_benchmark.h"

#include <algorithm>
#include <stdexcept>

#include "heap_in_use.h"

namespace varok {
namespace bench {
namespace {

constexpr int kRounds = 3;
constexpr size_t kNotRead = static_cast<size_t>(-1);

// Heap bytes per value of one round of `held`.
double OneRound(const HeldValues& held, size_t values) {
  size_t before = kNotRead;
  std::shared_ptr<void> kept = held.make(values, [&] { before = HeapBytesInUse(); });
  const size_t during = HeapBytesInUse();
  if (before == kNotRead) throw std::logic_error(held.name + ": start() was never called");
  kept.reset();
  // The handles' array was allocated before the first reading and is gone now, so what is left
  // above the first reading was kept by the values (a byte per value allows for the
  // allocator's caches of freed blocks).
  const size_t after = HeapBytesInUse();
  if (after > before + values)
    throw std::runtime_error(held.name + ": " + std::to_string(after - before) +
                             " heap bytes still in use after its values were destroyed");
  return during > before ? static_cast<double>(during - before) / static_cast<double>(values) : 0.0;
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
