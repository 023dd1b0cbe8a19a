// Format check: VDTCheckFormat of a table with 8 members and 1,000 records against its registered
// format (the same layout), in ns per member and record. Beside it, the least such a check can
// do: a walk of both tables by GetAt, member by member and record by record, comparing kind codes
// with the sequence interfaces held throughout (no names maps, no interface queries, no count
// reads per record).
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/named_value.h"

namespace varok {
namespace bench {
namespace {

constexpr uint32_t kMembers = 8;
constexpr uint32_t kRecords = 1000;

VarData Text(const char* text) { return VarData::Adopt(KindAnsi, NewAnsiGuts(text)); }
VarData Sequence() { return VarData::Adopt(KindSequence, NewVectorGuts()); }
IVarDataSequence* AsSequence(const VarData& value) { return static_cast<IVarDataSequence*>(value.Guts()); }

// A table named "Shipment" whose members alternate doubles and texts, and its names map.
NamedValue MakeTable() {
  NamedValue table;
  table.value = Sequence();
  VarData header = Sequence();
  AsSequence(header)->SetAt(0, Text("Shipment"));
  for (uint32_t m = 0; m < kMembers; ++m) {
    std::string name = "member_" + std::to_string(m);
    AsSequence(header)->SetAt(m + 1, Text(name.c_str()));
    AString key(name.c_str());
    SIMapInsert(table.names, &key, static_cast<int32_t>(m));
  }
  AsSequence(table.value)->SetAt(0, header);
  for (uint32_t r = 0; r < kRecords; ++r) {
    VarData record = Sequence();
    for (uint32_t m = 0; m < kMembers; ++m)
      AsSequence(record)->SetAt(m + 1, m % 2 ? Text("x") : VarData::Double(r));
    AsSequence(table.value)->SetAt(r + 1, record);
  }
  return table;
}

// Registers the format for the life of one run of the entry.
struct RegisteredFormat {
  NamedValue prototype = MakeTable();
  NamedValue value = MakeTable();
  RegisteredFormat() {
    VDTStartFormats();
    VDTAddFormat(&prototype, 0);
    if (!VDTCheckFormat("Shipment", &value)) throw std::logic_error("the table must conform to its format");
  }
  ~RegisteredFormat() { VDTClearFormats(); }
};

bool WalkKinds(const VarData& prototype, const VarData& value) {
  IVarDataSequence* p = AsSequence(prototype);
  IVarDataSequence* v = AsSequence(value);
  for (uint32_t m = 1; m <= kMembers; ++m) {
    for (uint32_t r = 1; r <= kRecords; ++r) {
      const VarData pr = p->GetAt(r), vr = v->GetAt(r);
      const uint16_t expected = AsSequence(pr)->GetAt(m).Kind();
      const uint16_t found = AsSequence(vr)->GetAt(m).Kind();
      if (expected != KindMissing && found != expected) return false;
    }
  }
  return true;
}

std::vector<Alternative> Check() {
  auto format = std::make_shared<RegisteredFormat>();
  return {
      {"varok",
       [format](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) Keep(VDTCheckFormat("Shipment", &format->value));
       }},
      {"getat_walk",
       [format](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) Keep(WalkKinds(format->prototype.value, format->value.value));
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("formats/check/8x1000", [] { return Check(); }, 1, kMembers * kRecords);
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
