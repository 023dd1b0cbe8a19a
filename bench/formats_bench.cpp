// Format check: VDTCheckFormat of a table with 8 members and 1,000 records against its registered
// format (the same layout), in ns per member and record. Beside it, the least such a check can
// do: a walk of both tables by GetAt, member by member and record by record, comparing kind codes
// with the sequence interfaces held throughout (no names maps, no interface queries, no count
// reads per record). The check is also run from 1, 2, 4 and 8 threads at once, each thread on a
// table of its own against the one registered format, beside the same walk on the same threads
// (which shares nothing). There the figures are of the total throughput of all threads checking
// at once, in a shared window (ThreadedTiming::kSharedWindow), not of the slowest thread: the
// "ns:" figures are wall time per thread, so 8 threads give 8 times the throughput of one exactly
// when the figure at 8 equals the figure at 1. Beside them, in the same rounds, "varok_alone": the
// same check on one of the same threads at a time, the others waiting, whose figure is one
// thread's throughput on the same cores at the same moments (ratio:varok_alone is the time per
// check of N threads at once over that of one alone, so N threads give N / ratio times one's
// throughput).
#include <memory>
#include <string>
#include <vector>

#include "support/format_table.h"
#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/named_value.h"

namespace varok {
namespace bench {
namespace {

std::vector<Alternative> Check() {
  auto format = std::make_shared<RegisteredFormat>();
  return {
      {"varok",
       [format](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) Keep(VDTCheckFormat("Shipment", &format->value));
       }},
      {"getat_walk",
       [format](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i)
           Keep(WalkKinds(format->prototype.value, format->value.value));
       }},
  };
}

// The registered format and one table of the same layout for each thread; and for the walk, a
// prototype of the same layout for each thread too. The walk changes the counts of the records it
// reads, so on the registered prototype it would share lines between the threads, and leave them
// changed on other cores for the check's next slice to fetch.
struct ThreadTables {
  RegisteredFormat format;
  std::vector<NamedValue> values;
  std::vector<NamedValue> walkPrototypes;
  explicit ThreadTables(unsigned threads) {
    for (unsigned t = 0; t < threads; ++t) {
      values.push_back(MakeTable());
      walkPrototypes.push_back(MakeTable());
    }
  }
};

std::vector<Alternative> CheckOnThreads(unsigned threads) {
  auto tables = std::make_shared<ThreadTables>(threads);
  auto check = [tables](unsigned t, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) Keep(VDTCheckFormat("Shipment", &tables->values[t]));
  };
  return {
      {"varok", check},
      {"varok_alone", check, /*alone=*/true},
      {"getat_walk",
       [tables](unsigned t, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i)
           Keep(WalkKinds(tables->walkPrototypes[t].value, tables->values[t].value));
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired(
      "formats/check/8x1000", [] { return Check(); }, 1, kMembers * kRecords);
  for (unsigned threads : {1u, 2u, 4u, 8u}) {
    RegisterPaired(
        "formats/check/8x1000/threads:" + std::to_string(threads),
        [threads] { return CheckOnThreads(threads); }, threads, kMembers * kRecords,
        ThreadedTiming::kSharedWindow);
  }
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
