// VDTCheckFormat: whether a value has the layout of a registered format.
//
// Conformance is structural: the value calls itself by the format's name, its names map knows
// every member that the format's header names, and in each record of the format's prototype the
// value's member holds a value of the prototype's kind code, unless the prototype leaves that
// member missing. Member positions come from each side's own names map. The check reads the
// value and the registry and keeps no reference: every element of a client's guts it reads is a
// copy destroyed at once, and nothing of the value is written (a names handle without a body is
// left without one). Any number of checks may run at once, and beside registrations and clears:
// each reads the registry under its shared lock, or under the one its thread's outer check holds
// when a client's guts method checks a value while a check reads that client's guts.
#include <cstring>
#include <vector>

#include "formats/format_registry.h"
#include "frame/allocation.h"
#include "values/own_guts.h"
#include "values/table_reading.h"
#include "varok/entry_table.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using table_reading_detail::OwnSequence;

// One member of the format: its name, and where it lies in each table's records once looked up.
struct Member {
  const char* name = nullptr;
  uint32_t value = 0;
  uint32_t format = 0;
};

// The prototype's members in the header's order: up to kInline of them in place, so that checking
// a table of a usual width allocates nothing for them, more in a block of the check's own. `held`
// keeps the texts the names point into when they could not be read in place.
class MemberList {
 public:
  static constexpr size_t kInline = 16;
  MemberList() = default;
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;

  void Add(const char* name) {
    if (spilled_.empty() && size_ < kInline) {
      inline_[size_++].name = name;
      return;
    }
    if (spilled_.empty()) spilled_.assign(inline_, inline_ + size_);
    spilled_.push_back(Member{name});
    ++size_;
  }
  Member* begin() { return spilled_.empty() ? inline_ : spilled_.data(); }
  Member* end() { return begin() + size_; }
  const Member* begin() const { return spilled_.empty() ? inline_ : spilled_.data(); }
  const Member* end() const { return begin() + size_; }
  size_t size() const { return size_; }

  std::vector<AString, SeamAllocator<AString>> held;

 private:
  Member inline_[kInline];
  std::vector<Member, SeamAllocator<Member>> spilled_;
  size_t size_ = 0;
};

// The kind of the element `index` of the library's own sequence `row`, KindMissing when the row
// has none. Read from the element alone: the objects its guts point to are not fetched (in a
// table of texts they are most of the lines a check would otherwise read).
inline uint16_t KindInPlace(const VectorGuts& row, uint32_t index) {
  const VarData* element = row.ElementInPlace(index);
  return element ? element->Kind() : KindMissing;
}

// True when both tables are made of the library's own sequences throughout, holding only the
// library's own guts, and every record of the value has the prototype's kinds. Reads record by
// record, all members of a record at once, so that each record's lines are fetched once per check
// rather than once per member (two tables of 1,000 records are more than a core's L2 holds between
// members). It makes no call on anything and takes no reference, so the order of its reads is
// seen by no one. False whenever it is not sure: a record that holds a client's guts (it stops
// before reading them) or a kind that differs; the member-by-member reading then gives the answer
// and makes the calls it makes.
bool OwnTablesConform(const VarData& prototype, const VarData& value, const MemberList& members) {
  if (prototype.Kind() != KindSequence || value.Kind() != KindSequence) return false;
  const VectorGuts* prototypeRows = OwnSequence(prototype);
  const VectorGuts* valueRows = OwnSequence(value);
  if (!prototypeRows || !valueRows) return false;
  for (uint32_t record = 1; record < prototypeRows->Size(); ++record) {
    const VectorGuts* prototypeRow = OwnSequence(*prototypeRows->ElementInPlace(record));
    const VarData* valueElement = valueRows->ElementInPlace(record);
    const VectorGuts* valueRow = valueElement ? OwnSequence(*valueElement) : nullptr;
    if (!prototypeRow || (valueElement && !valueRow)) return false;
    if (!prototypeRow->HoldsOnlyOwnGuts() || (valueRow && !valueRow->HoldsOnlyOwnGuts()))
      return false;
    for (const Member& member : members) {
      const uint16_t expected = KindInPlace(*prototypeRow, member.format + 1);
      const uint16_t found = valueRow ? KindInPlace(*valueRow, member.value + 1) : KindMissing;
      if (expected != KindMissing && found != expected) return false;
    }
  }
  return true;
}

// In place when the header is the library's own sequence and holds no client's guts:
// then nothing is called and nothing copied (a check would allocate per name otherwise, and the
// allocations of checks on many threads at once contend in some platforms' heaps). Otherwise as
// TableMemberNames reads them, with the calls it makes.
void ReadMemberNames(const VarData& prototype, MemberList* members) {
  const VectorGuts* header = table_reading_detail::OwnHeader(prototype);
  if (header && header->HoldsOnlyOwnGuts()) {
    for (uint32_t i = 1; i < header->Size(); ++i) {
      const char* text = table_reading_detail::MemberNameText(*header->ElementInPlace(i));
      members->Add(text ? text : "");
    }
    return;
  }
  members->held = TableMemberNames<SeamAllocator<AString>>(prototype);
  for (const AString& name : members->held) members->Add(name.CStr());
}

// The index `names` maps `key` to, or -1. A handle without a body (one never inserted into) holds
// no name: it is not handed to SIMapFind, so that neither the value's handle nor the entry's is
// given a body by a check, which checks on other threads would race with.
int32_t LookUp(SIMap names, const AString& key) {
  if (!names || !*names) return -1;
  return GetEntryTable().slot12_SIMapFind(names, &key);
}

// Whether `value` conforms to `entry`, which the registry keeps in place while this runs. The
// entry is read where it lies: its names are looked up through its own handle, and no count of
// that map changes. `key` is the check's own text, whose buffer each member's name is written
// into in turn.
bool ConformsTo(const FormatEntry& entry, const NamedValue& value, AString& key) {
  // A client's guts see the reference a reading holds, so a client's prototype is read through a
  // copy. The library's own is read in place: the entry keeps it alive until the check returns,
  // and a count change on it would write, on every check, the line that holds the sequence's
  // size and element pointer, which the checks of all other threads read for every record.
  IVarDataGuts* const prototypeGuts = entry.prototype.Guts();
  const bool clientPrototype = prototypeGuts && !MadeByLibrary(prototypeGuts);
  const VarData prototypeCopy = clientPrototype ? entry.prototype : VarData::Missing();
  const VarData& prototype = clientPrototype ? prototypeCopy : entry.prototype;

  if (entry.acceptEmpty && RecordCount(value.value) == 0) return true;

  MemberList members;
  ReadMemberNames(prototype, &members);

  // Every member found on both sides first, in the header's order: the lookups only read the
  // library's own maps, so looking up members the reading below would not reach is seen by no
  // one. Both lookups happen before either answer is tested.
  size_t placed = 0;
  for (Member& member : members) {
    key = member.name;
    const int32_t valueIndex = LookUp(value.names, key);
    const int32_t formatIndex = LookUp(entry.names, key);
    if (valueIndex == -1 || formatIndex == -1) break;
    member.value = static_cast<uint32_t>(valueIndex);
    member.format = static_cast<uint32_t>(formatIndex);
    ++placed;
  }
  if (placed == members.size() && OwnTablesConform(prototype, value.value, members)) return true;

  // Member by member, each over every record, up to the first member one side lacks.
  const Member* const lastPlaced = members.begin() + placed;
  for (const Member* member = members.begin(); member != lastPlaced; ++member) {
    // The record count is read anew before every record rather than cached: the prototype's
    // sequences may be a client's own guts, and they see the calls they have always seen. On
    // sequences the library made, the table readings take no references (values/table_reading.h).
    for (uint32_t record = 0; record < TableRecordCount(prototype); ++record) {
      const uint16_t expected = TableMemberKind(prototype, record, member->format);
      const uint16_t found = TableMemberKind(value.value, record, member->value);
      if (expected != KindMissing && found != expected) return false;
    }
  }
  return placed == members.size();
}

bool Conforms(const char* name, const NamedValue& value) {
  AString valueName = FormatName(value.value);
  if (valueName.Compare(0, AString::kAll, name, static_cast<uint32_t>(std::strlen(name))) != 0)
    return false;

  // The value's name equals `name` ignoring case, so it finds the very entry `name` would. Once
  // the entry is found the name is not read again, and its buffer holds the members' names.
  return Formats().ReadEntry(valueName, [&value, &valueName](const FormatEntry* entry) {
    return entry && ConformsTo(*entry, value, valueName);
  });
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
