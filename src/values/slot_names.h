// The names of each interface's slots, in the slot order of the binary contract (the same for
// every compiler: varok/guts.h declares them so), for the messages of checked builds: a call on
// a freed object names the method it was.
#ifndef VAROK_SRC_VALUES_SLOT_NAMES_H
#define VAROK_SRC_VALUES_SLOT_NAMES_H

#include <cstddef>

#include "varok/guts.h"

namespace varok {

// An interface the library does not name (a test's, or no interface): its slots by number only.
template <class Interface>
struct SlotNames {
  static constexpr const char* kInterface = "guts interface";
  static constexpr const char* kSlots[] = {nullptr};
  static constexpr size_t kCount = 0;
};

#define VRK_SLOT_NAMES(Interface, ...)                                 \
  template <>                                                          \
  struct SlotNames<Interface> {                                        \
    static constexpr const char* kInterface = #Interface;              \
    static constexpr const char* kSlots[] = {__VA_ARGS__};             \
    static constexpr size_t kCount = sizeof kSlots / sizeof kSlots[0]; \
  }
#define VRK_COMMON_SLOTS "QueryInterface", "AddRef", "Release", "ToBool", "ToDouble", "Compare"
VRK_SLOT_NAMES(IVarDataGuts, VRK_COMMON_SLOTS);
VRK_SLOT_NAMES(IVarDataAnsi, VRK_COMMON_SLOTS, "Text", "Length");
VRK_SLOT_NAMES(IVarDataUnicode, VRK_COMMON_SLOTS, "Text", "Length");
VRK_SLOT_NAMES(IVarDataSequence, VRK_COMMON_SLOTS, "GetAt", "SetAt", "Count", "Clone");
VRK_SLOT_NAMES(IVarDataRaw, VRK_COMMON_SLOTS, "GetBytes");
VRK_SLOT_NAMES(IVarDataCell, VRK_COMMON_SLOTS, "GetCell");
VRK_SLOT_NAMES(IAnsiGuts, "QueryInterface", "AddRef", "Release", "Text", "Length",
               "CompareNoCase(const char*)", "CompareNoCase(IAnsiGuts*)",
               "CompareExact(const char*)", "CompareExact(IAnsiGuts*)", "ToLower", "ToUpper",
               "Concat(const char*)", "Concat(IAnsiGuts*)", "Left", "Right", "Mid", "Capitalize");
#undef VRK_COMMON_SLOTS
#undef VRK_SLOT_NAMES

// The name of slot `slot` of `Interface`, or null for a slot it has not got.
template <class Interface>
constexpr const char* SlotName(size_t slot) noexcept {
  return slot < SlotNames<Interface>::kCount ? SlotNames<Interface>::kSlots[slot] : nullptr;
}

}  // namespace varok

#endif  // VAROK_SRC_VALUES_SLOT_NAMES_H
