// The table of the format-check comparisons: "Shipment", 8 members alternating doubles and texts
// by 1,000 records, with its names map, registered as its own format for the life of one run.
// Built with exports and sequence slots only, as a client builds it.
#ifndef VAROK_BENCH_SUPPORT_FORMAT_TABLE_H
#define VAROK_BENCH_SUPPORT_FORMAT_TABLE_H

#include <cstdint>

#include "varok/named_value.h"

namespace varok {
namespace bench {

constexpr uint32_t kMembers = 8;
constexpr uint32_t kRecords = 1000;

NamedValue MakeTable();

// The least a format check can do: both tables walked by GetAt, member by member and record by
// record, comparing kind codes with the sequence interfaces held throughout (no names maps, no
// interface queries, no count reads per record). True when every kind agrees.
bool WalkKinds(const VarData& prototype, const VarData& value);

// Registers a table as the format "Shipment" and keeps a second table of the same layout to be
// checked against it; clears the formats at its end.
struct RegisteredFormat {
  NamedValue prototype = MakeTable();
  NamedValue value = MakeTable();
  RegisteredFormat();
  ~RegisteredFormat();
};

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_FORMAT_TABLE_H
