/*
 * Builds each table as a sequence of sequences, the header in slot 0 and the records after it, and
 * compares two such tables by a bare walk over kinds or through a registered format.
 */
#include "support/format_table.h"

#include <stdexcept>
#include <string>

#include "varok/exports.h"

namespace varok {
namespace bench {
namespace {

VarData Text(const char* text) { return VarData::Adopt(KindAnsi, NewAnsiGuts(text)); }
VarData Sequence() { return VarData::Adopt(KindSequence, NewVectorGuts()); }
// The cast is unchecked and the pointer borrowed: `value` must hold a sequence and outlive the
// pointer's use.
IVarDataSequence* AsSequence(const VarData& value) {
  return static_cast<IVarDataSequence*>(value.Guts());
}

}  // namespace

NamedValue MakeTable() {
  NamedValue table;
  table.value = Sequence();
  VarData header = Sequence();
  AsSequence(header)->SetAt(0, Text("Shipment"));
  for (uint32_t m = 0; m < kMembers; ++m) {
    std::string name = "member_" + std::to_string(m);
    AsSequence(header)->SetAt(m + 1, Text(name.c_str()));
    AString key(name.c_str());
    // The map holds the member's number from 0, its slot is one higher: member_2 maps to 2 and
    // lies in slot 3.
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

bool WalkKinds(const VarData& prototype, const VarData& value) {
  IVarDataSequence* p = AsSequence(prototype);
  IVarDataSequence* v = AsSequence(value);
  for (uint32_t m = 1; m <= kMembers; ++m) {
    for (uint32_t r = 1; r <= kRecords; ++r) {
      const VarData pr = p->GetAt(r), vr = v->GetAt(r);
      const uint16_t expected = AsSequence(pr)->GetAt(m).Kind();
      const uint16_t found = AsSequence(vr)->GetAt(m).Kind();
      // A missing kind in the prototype accepts any kind in the value.
      if (expected != KindMissing && found != expected) return false;
    }
  }
  return true;
}

RegisteredFormat::RegisteredFormat() {
  VDTStartFormats();
  VDTAddFormat(&prototype, 0);
  if (!VDTCheckFormat("Shipment", &value))
    throw std::logic_error("the table must conform to its format");
}

// Members are destroyed after this body, so the prototype still exists while the formats are
// cleared.
RegisteredFormat::~RegisteredFormat() { VDTClearFormats(); }

}  // namespace bench
}  // namespace varok
