// varok/entry_table.h: the EntryTable, the fixed-order table of 14 service addresses through
// which shared inline code reaches the library.
//
// Inline code calls a service by its slot; the order is a contract and never changes. Every
// module gets its table from GetEntryTable(), which builds it from the exported functions, so
// each slot is the very export of that name (through the import table on Windows).
#ifndef VAROK_ENTRY_TABLE_H
#define VAROK_ENTRY_TABLE_H

#include "varok/exports.h"

namespace varok {

struct EntryTable {
  void (*slot0_vrk_free)(void*);
  void* (*slot1_vrk_malloc)(size_t);
  void (*slot2_UnregisterThreadHandle)(HANDLE, uint32_t);
  void (*slot3_RegisterThreadHandle)(HANDLE);
  IVarDataAnsi* (*slot4_NewAnsiGuts)(const char*);
  IVarDataUnicode* (*slot5_NewUnicodeGuts)(const WideChar*);
  IVarDataRaw* (*slot6_NewRawGuts)(const void*, uint32_t);
  IVarDataCell* (*slot7_NewCellGuts)(int32_t, int32_t, const VarData*);
  IVarDataSequence* (*slot8_NewVectorGuts)();
  SIMap (*slot9_SIMapCreate)();
  void (*slot10_SIMapDestroy)(SIMap);
  void (*slot11_SIMapInsert)(SIMap, const AString*, int32_t);
  int32_t (*slot12_SIMapFind)(SIMap, const AString*);
  uint32_t (*slot13_SIMapSize)(SIMap);
};
static_assert(sizeof(EntryTable) == 14 * sizeof(void*), "the EntryTable has 14 slots");

// This module's EntryTable: constant, built once on first use (thread-safe).
inline const EntryTable& GetEntryTable() {
  // clang-format off
  static const EntryTable table = {
      &vrk_free,       &vrk_malloc,     &UnregisterThreadHandle, &RegisterThreadHandle,
      &NewAnsiGuts,    &NewUnicodeGuts, &NewRawGuts,             &NewCellGuts,
      &NewVectorGuts,  &SIMapCreate,    &SIMapDestroy,           &SIMapInsert,
      &SIMapFind,      &SIMapSize,
  };
  // clang-format on
  return table;
}

}  // namespace varok

#endif  // VAROK_ENTRY_TABLE_H
