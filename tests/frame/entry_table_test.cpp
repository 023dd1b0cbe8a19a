// Each EntryTable slot holds the very function that the library exports under the slot's name.
#include <gtest/gtest.h>

#include "support/dynamic_library.h"
#include "varok/entry_table.h"

namespace {

// Deduces each function's signature, so slots of different types fit one void* column; function
// pointers do not convert to void* implicitly.
template <class Function>
void* Address(Function* function) {
  return reinterpret_cast<void*>(function);
}

TEST(EntryTable, EverySlotIsTheExportOfItsName) {
  const varok::EntryTable& table = varok::GetEntryTable();
  const struct {
    const char* name;
    void* slot;
  } slots[] = {
      {"vrk_free", Address(table.slot0_vrk_free)},
      {"vrk_malloc", Address(table.slot1_vrk_malloc)},
      {"UnregisterThreadHandle", Address(table.slot2_UnregisterThreadHandle)},
      {"RegisterThreadHandle", Address(table.slot3_RegisterThreadHandle)},
      {"NewAnsiGuts", Address(table.slot4_NewAnsiGuts)},
      {"NewUnicodeGuts", Address(table.slot5_NewUnicodeGuts)},
      {"NewRawGuts", Address(table.slot6_NewRawGuts)},
      {"NewCellGuts", Address(table.slot7_NewCellGuts)},
      {"NewVectorGuts", Address(table.slot8_NewVectorGuts)},
      {"SIMapCreate", Address(table.slot9_SIMapCreate)},
      {"SIMapDestroy", Address(table.slot10_SIMapDestroy)},
      {"SIMapInsert", Address(table.slot11_SIMapInsert)},
      {"SIMapFind", Address(table.slot12_SIMapFind)},
      {"SIMapSize", Address(table.slot13_SIMapSize)},
  };
  // Slots are pointer-sized, so dividing by sizeof(void*) counts them: 14 rows against 14 slots. A
  // slot added without a row stops the build.
  static_assert(sizeof(slots) / sizeof(slots[0]) == sizeof(varok::EntryTable) / sizeof(void*),
                "one row per slot");

  // The library this program is linked against is loaded already; opening it again finds it.
  void* library = varok_test::OpenLibrary(VAROK_LIBRARY_PATH);
  ASSERT_NE(library, nullptr);
  for (const auto& slot : slots) {
    // The lookup goes by the text of the name and never through the table, so two swapped slots
    // would each meet the other's address and fail.
    void* exported = varok_test::FindSymbol(library, slot.name);
    // A missing export ends the test here, whereas a mismatch below is recorded and the loop goes
    // on.
    ASSERT_NE(exported, nullptr) << slot.name;
    EXPECT_EQ(slot.slot, exported) << slot.name;
  }
  EXPECT_TRUE(varok_test::CloseLibrary(library));
}

}  // namespace
