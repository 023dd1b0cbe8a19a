// VDTCheckFormat: whether a value has the layout of a registered format.
//
// Conformance is structural: the value calls itself by the format's name, its names map knows
// every member that the format's header names, and in each record of the format's prototype the
// value's member holds a value of the prototype's kind code, unless the prototype leaves that
// member missing. Member positions come from each side's own names map. The check reads the
// value and the registry and keeps no reference: every element of a client's guts it reads is a
// copy destroyed at once. Any number of checks may run at once, and beside registrations and
// clears: each reads the registry under its shared lock.
#include <cstring>

#include "formats/format_registry.h"
#include "frame/allocation.h"
#include "values/own_guts.h"
#include "values/table_reading.h"
#include "varok/entry_table.h"
#include "varok/named_value.h"

namespace varok {
namespace {

// Whether `value` conforms to `entry`, which the registry keeps in place while this runs. The
// entry is read where it lies: its names are looked up through its own handle, which always has a
// map body (so a lookup stores nothing), and no count of that map changes.
bool ConformsTo(const FormatEntry& entry, const NamedValue& value) {
  // A client's guts see the reference a reading holds, so a client's prototype is read through a
  // copy. The library's own is read in place: the entry keeps it alive until the check returns,
  // and a count change on it would write, on every check, the line that holds the sequence's
  // size and element pointer, which the checks of all other threads read for every record.
  IVarDataGuts* const prototypeGuts = entry.prototype.Guts();
  const bool clientPrototype = prototypeGuts && !MadeByLibrary(prototypeGuts);
  const VarData prototypeCopy = clientPrototype ? entry.prototype : VarData::Missing();
  const VarData& prototype = clientPrototype ? prototypeCopy : entry.prototype;

  if (entry.acceptEmpty && RecordCount(value.value) == 0) return true;

  for (const AString& member : TableMemberNames<SeamAllocator<AString>>(prototype)) {
    // Both lookups happen before either answer is tested: the value's handle gets a body from
    // the first, as it always has.
    const int32_t valueIndex = value.MemberIndex(member);
    const int32_t formatIndex = GetEntryTable().slot12_SIMapFind(entry.names, &member);
    if (valueIndex == -1 || formatIndex == -1) return false;
    const uint32_t valueMember = static_cast<uint32_t>(valueIndex);
    const uint32_t formatMember = static_cast<uint32_t>(formatIndex);
    // The record count is read anew before every record rather than cached: the prototype's
    // sequences may be a client's own guts, and they see the calls they have always seen. On
    // sequences the library made, the table readings take no references (values/table_reading.h).
    for (uint32_t record = 0; record < TableRecordCount(prototype); ++record) {
      const uint16_t expected = TableMemberKind(prototype, record, formatMember);
      const uint16_t found = TableMemberKind(value.value, record, valueMember);
      if (expected != KindMissing && found != expected) return false;
    }
  }
  return true;
}

bool Conforms(const char* name, const NamedValue& value) {
  const AString valueName = FormatName(value.value);
  if (valueName.Compare(0, AString::kAll, name, static_cast<uint32_t>(std::strlen(name))) != 0)
    return false;

  // The value's name equals `name` ignoring case, so it finds the very entry `name` would.
  return Formats().ReadEntry(
      valueName, [&value](const FormatEntry* entry) { return entry && ConformsTo(*entry, value); });
}

}  // namespace

// Whatever fails inside the check answers false, not only running out of memory: the member
// name list's reserve raises std::length_error for a header too long to list on 32-bit, and a
// client's own guts may raise anything. No exception may leave an export.
extern "C" bool VDTCheckFormat(const char* name, const NamedValue* value) {
  VRK_DEBUG_CHECK(name && value, "VDTCheckFormat: a null format name or value");
  try {
    return Conforms(name, *value);
  } catch (...) {
    return false;
  }
}

}  // namespace varok
