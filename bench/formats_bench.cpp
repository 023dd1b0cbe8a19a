// Format check: VDTCheckFormat of a table with 8 members and 1,000 records against its registered
// format (the same layout), in ns per member and record. Beside it, the least such a check can
// do: a walk of both tables by GetAt, member by member and record by record, comparing kind codes
// with the sequence interfaces held throughout (no names maps, no interface queries, no count
// reads per record).
#include <memory>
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

[[maybe_unused]] const bool registered = [] {
  RegisterPaired(
      "formats/check/8x1000", [] { return Check(); }, 1, kMembers * kRecords);
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
