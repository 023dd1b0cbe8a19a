// VDTCheckFormat: whether a value has the layout of a registered format.
//
// Conformance is structural: the value calls itself by the format's name, its names map knows
// every member that the format's header names, and in each record of the format's prototype the
// value's member holds a value of the prototype's kind code, unless the prototype leaves that
// member missing. Member positions come from each side's own names map. The check reads the
// value and the registry and keeps no reference: every element of a client's guts it reads is a
// copy destroyed at once, and it looks members up through its own copy of the entry's names
// handle, so that a handle without a map body gets its empty body there and not in the registry.
#include <cstring>
#include <new>

#include "formats/format_registry.h"
#include "frame/allocation.h"
#include "values/table_reading.h"
#include "varok/member_names.h"
#include "varok/named_value.h"

namespace varok {
namespace {

bool Conforms(const char* name, const NamedValue& value) {
  const AString valueName = FormatName(value.value);
  if (valueName.Compare(0, AString::kAll, name, static_cast<uint32_t>(std::strlen(name))) != 0)
    return false;

  // The value's name equals `name` ignoring case, so it finds the very entry `name` would.
  const FormatEntry* entry = Formats().Find(valueName);
  if (!entry) return false;

  const NamedValue format(entry->prototype, entry->names);
  if (!format.names) throw std::bad_alloc();

  if (entry->acceptEmpty && RecordCount(value.value) == 0) return true;

  for (const AString& member : MemberNames<SeamAllocator<AString>>(format.value)) {
    // Both lookups happen before either answer is tested: each gives a handle without a body one.
    const int32_t valueIndex = value.MemberIndex(member);
    const int32_t formatIndex = format.MemberIndex(member);
    if (valueIndex == -1 || formatIndex == -1) return false;
    const uint32_t valueMember = static_cast<uint32_t>(valueIndex);
    const uint32_t formatMember = static_cast<uint32_t>(formatIndex);
    // The record count is read anew before every record rather than cached: the prototype's
    // sequences may be a client's own guts, and they see the calls they have always seen. On
    // sequences the library made, the table readings take no references (values/table_reading.h).
    for (uint32_t record = 0; record < TableRecordCount(format.value); ++record) {
      const uint16_t expected = TableMemberKind(format.value, record, formatMember);
      const uint16_t found = TableMemberKind(value.value, record, valueMember);
      if (expected != KindMissing && found != expected) return false;
    }
  }
  return true;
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
