// Memory comparisons: what each live value costs, the library's beside the standard alternatives,
// in bytes of the C run-time's heap (its own statistics, support/<platform>/heap_in_use.h: each
// block with its header and rounding) plus the bytes of the value's handle wherever its holder
// keeps it. A round holds many values at once (100,000), then twice as many, and takes what the
// second 100,000 add: the heap bytes each further value takes, without what the heap takes or
// gives once per round. A comparison reports, per alternative, as counters of the run's JSON
// output:
//   "heap:<alternative>"    heap bytes per value, the median of a few rounds
//   "handle:<alternative>"  the handle's own bytes (a VarData's 12, a std::string's 32)
//   "bytes:<alternative>"   the two together
//   "ratio:<alternative>"   bytes of the first alternative over this one's
#ifndef VAROK_BENCH_SUPPORT_MEMORY_BENCHMARK_H
#define VAROK_BENCH_SUPPORT_MEMORY_BENCHMARK_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varok {
namespace bench {

// One way of holding values.
struct HeldValues {
  std::string name;
  // The bytes of one value's handle, outside the heap's reading (the holder's array of handles
  // is allocated before it).
  size_t handleBytes;
  // Makes `count` values and answers what holds them; letting go of that destroys them. Calls
  // `start()` once, when everything but the values is allocated, so that only the values' own
  // heap bytes lie between that reading and the one after the call.
  std::function<std::shared_ptr<void>(size_t count, const std::function<void()>& start)> make;
};

// `count` values of `make(i)`, each kept as a `Handle` in an array reserved first.
template <class Handle, class Make>
HeldValues HeldInArray(std::string name, Make make) {
  return {std::move(name), sizeof(Handle),
          [make](size_t count, const std::function<void()>& start) {
            auto handles = std::make_shared<std::vector<Handle>>();
            handles->reserve(count);
            start();
            for (size_t i = 0; i < count; ++i) handles->push_back(make(i));
            return std::shared_ptr<void>(handles);
          }};
}

struct MemorySummary {
  std::vector<std::string> names;
  std::vector<double> heapBytes;    // per value, the median of the rounds
  std::vector<double> handleBytes;  // per value
};

// Holds `values`, then 2 * `values` values of each alternative in turn, a few rounds each, and
// reads the heap before and after. Raises std::runtime_error when an alternative leaves heap bytes
// behind once its values are gone (a leak would otherwise pass for a cheap value).
MemorySummary MeasureMemory(const std::vector<HeldValues>& alternatives, size_t values);

// Registers the comparison `name` of `values` values (records, for a table) per alternative;
// `make` builds the alternatives anew for each run.
void RegisterMemory(const std::string& name, std::function<std::vector<HeldValues>()> make,
                    size_t values);

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_MEMORY_BENCHMARK_H
