// FormatEntry: what the format registry keeps for one format name.
#ifndef VAROK_SRC_FORMATS_FORMAT_ENTRY_H
#define VAROK_SRC_FORMATS_FORMAT_ENTRY_H

#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {

// Ownership: the entry holds one reference of its own to the prototype's guts (shared with the
// value that was registered, never an element copy) and its own names handle, a SIMapCopy of the
// registered one. Destruction destroys the handle first, then the prototype; as the value of a
// map node, the entry goes before its key.
struct FormatEntry {
  VarData prototype = VarData::Missing();  // the registered table value
  SIMap names = nullptr;                   // member name -> member index in the prototype
  bool acceptEmpty = false;                // a value without records conforms

  FormatEntry() = default;
  ~FormatEntry() { SIMapDestroy(names); }
  FormatEntry(const FormatEntry&) = delete;
  FormatEntry& operator=(const FormatEntry&) = delete;
};

}  // namespace varok

#endif  // VAROK_SRC_FORMATS_FORMAT_ENTRY_H
