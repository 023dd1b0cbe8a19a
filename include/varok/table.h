// varok/table.h: tables built from a name, member names and rows, and members read by name.
//
//   varok::NamedValue point = varok::BuildTable("Point", {"x", "y", "label"},
//                                               {{1.5, 2, "origin"}, {3, varok::missing, "far"}});
//
// lays the table out exactly as the format functions read it (varok/named_value.h): element 0,
// the header, holds the format name and then the member names (member m at element m + 1);
// element r + 1 is record r, which holds the field of member m at element m + 1 (its element 0 is
// left missing); the names map gives member m the index m. A row may have fewer fields than the
// table has members: the members after them are missing.
//
// Inline code over the exports; every value is made by the factories of varok/value_factories.h.
// Every builder raises std::bad_alloc when memory runs out and never answers part of a table. A
// table built here shares its guts with every copy of it: rows added later reach them too, but
// not a format registered with RegisterFormat (varok/formats.h), which registers a copy of its
// own.
//
// Threads: a table may be read, copied and checked from many threads at once while no thread
// changes it; a TableBuilder is used by one thread at a time, and adding rows or members changes
// the table its copies share.
#ifndef VAROK_TABLE_H
#define VAROK_TABLE_H

#include <initializer_list>
#include <new>

#include "varok/debug_check.h"
#include "varok/name_map.h"
#include "varok/named_value.h"
#include "varok/value_factories.h"

namespace varok {

// The field that holds no value: a KindMissing member value, which a format's record reads as
// "any kind here".
struct MissingField {};
inline constexpr MissingField missing{};

// One field of a row, made from what is written in the row: a number (KindDouble; an int is
// taken as a double), a boolean, a narrow text (KindAnsi), a UTF-16 text (KindUnicode),
// `missing`, or any value.
class Field {
 public:
  Field(double number) noexcept : value_(VarData::Double(number)) {}
  Field(int number) noexcept : value_(VarData::Double(static_cast<double>(number))) {}
  Field(bool flag) noexcept : value_(VarData::Bool(flag)) {}
  Field(const char* text) : value_(AnsiValue(text)) {}
  Field(const WideChar* text) : value_(WideValue(text)) {}
  Field(MissingField) noexcept : value_(VarData::Missing()) {}
  Field(const VarData& value) noexcept : value_(value) {}

  const VarData& Value() const noexcept { return value_; }

 private:
  VarData value_;
};

namespace table_detail {

// Stores `value` (not KindMissing) at `index` of the library's own sequence `sequence`, at or
// just past its end. Raises std::bad_alloc when the sequence could not grow and so dropped it,
// leaving the sequence as it was.
inline void Append(const VarData& sequence, uint32_t index, const VarData& value) {
  const GutsPtr<IVarDataSequence> slots = AsSequence(sequence);
  slots->SetAt(index, value);
  if (slots->Count() <= index) VRK_RAISE(std::bad_alloc());
}

// A record of `count` fields: field m at element m + 1, element 0 and missing fields at the end
// left unstored.
inline VarData Record(const Field* fields, uint32_t count) {
  IVarDataSequence* record = value_factories_detail::Made(NewVectorGuts());
  VarData value = VarData::Adopt(KindSequence, record);
  uint32_t stored = 0;  // one past the last field that is not missing
  for (uint32_t m = 0; m < count; ++m)
    if (fields[m].Value().Kind() != KindMissing) stored = m + 1;
  if (stored == 0) return value;
  value_factories_detail::GrowTo(record, stored + 1, fields[stored - 1].Value());
  for (uint32_t m = 0; m + 1 < stored; ++m) record->SetAt(m + 1, fields[m].Value());
  return value;
}

// A names handle owned here until it is swapped into a table.
class OwnedNames {
 public:
  explicit OwnedNames(SIMap map) : map_(map) {
    if (!map_) VRK_RAISE(std::bad_alloc());  // no handle cell could be had
  }
  ~OwnedNames() { SIMapDestroy(map_); }
  OwnedNames(const OwnedNames&) = delete;
  OwnedNames& operator=(const OwnedNames&) = delete;
  SIMap& Get() noexcept { return map_; }

 private:
  SIMap map_;
};

}  // namespace table_detail

// Builds a table member by member and row by row; Table() answers it. Every call either does
// all it says or raises std::bad_alloc (memory ran out) and leaves the table as it was: no
// member, field or row is ever left out. Move-only: a builder owns the table it builds.
class TableBuilder {
 public:
  // A table named `name` with the members `members`, in index order, and no rows yet.
  explicit TableBuilder(const char* name, std::initializer_list<const char*> members = {})
      : header_(SequenceValue({AnsiValue(name)})) {
    if (!table_.names) VRK_RAISE(std::bad_alloc());  // no handle cell could be had
    table_.value = SequenceValue({header_});
    // Straight into the table's own handle: a failure here leaves no builder behind to keep.
    for (const char* member : members) {
      table_detail::Append(header_, members_ + 1, AnsiValue(member));
      const AString key(member);
      SIMapInsert(table_.names, &key, static_cast<int32_t>(members_));
      ++members_;
    }
  }

  // Hands the table over; `other` is left without a table (it may only be destroyed or assigned).
  TableBuilder(TableBuilder&& other) noexcept : table_(), header_(VarData::Missing()) {
    Swap(other);
  }
  TableBuilder& operator=(TableBuilder&& other) noexcept {
    Swap(other);
    return *this;
  }
  TableBuilder(const TableBuilder&) = delete;
  TableBuilder& operator=(const TableBuilder&) = delete;

  // Adds member `name` with the next index (0 for the first). Inserts into a copy of the names
  // handle, which takes over from the old one once the header holds the name too: a builder whose
  // map is shared with no copy of its table copies its n names to add one.
  TableBuilder& AddMember(const char* name) {
    const VarData text = AnsiValue(name);
    const AString key(name);
    table_detail::OwnedNames names(SIMapCopy(table_.names));
    SIMapInsert(names.Get(), &key, static_cast<int32_t>(members_));
    table_detail::Append(header_, members_ + 1, text);
    SIMap old = table_.names;
    table_.names = names.Get();
    names.Get() = old;  // destroyed on the way out
    ++members_;
    return *this;
  }

  // Adds a record with `count` fields at `fields`, member 0 first; `count` must not exceed the
  // number of members (checked in checked builds).
  TableBuilder& AddRow(const Field* fields, uint32_t count) {
    VRK_DEBUG_CHECK(count <= members_, "TableBuilder: a row has more fields than members");
    table_detail::Append(table_.value, rows_ + 1, table_detail::Record(fields, count));
    ++rows_;
    return *this;
  }
  TableBuilder& AddRow(std::initializer_list<Field> fields) {
    return AddRow(fields.begin(), static_cast<uint32_t>(fields.size()));
  }

  // The table built so far: its copies share its guts, so rows added later reach them too, and
  // its names body until either side inserts. A table handed to RegisterFormat is copied first.
  const NamedValue& Table() const noexcept { return table_; }
  uint32_t MemberCount() const noexcept { return members_; }
  uint32_t RowCount() const noexcept { return rows_; }

 private:
  void Swap(TableBuilder& other) noexcept {
    VarData value(static_cast<VarData&&>(table_.value));
    table_.value = static_cast<VarData&&>(other.table_.value);
    other.table_.value = static_cast<VarData&&>(value);
    const SIMap names = table_.names;
    table_.names = other.table_.names;
    other.table_.names = names;
    VarData header(static_cast<VarData&&>(header_));
    header_ = static_cast<VarData&&>(other.header_);
    other.header_ = static_cast<VarData&&>(header);
    const uint32_t members = members_, rows = rows_;
    members_ = other.members_;
    rows_ = other.rows_;
    other.members_ = members;
    other.rows_ = rows;
  }

  NamedValue table_;
  VarData header_;  // element 0 of the table
  uint32_t members_ = 0;
  uint32_t rows_ = 0;
};

// The table named `name` with `members` and `rows` in one call. Raises std::bad_alloc when
// memory runs out: it answers the whole table or none.
inline NamedValue BuildTable(const char* name, std::initializer_list<const char*> members,
                             std::initializer_list<std::initializer_list<Field>> rows = {}) {
  TableBuilder builder(name, members);
  for (const std::initializer_list<Field>& row : rows) builder.AddRow(row);
  NamedValue table(builder.Table());  // its own copy of the names handle
  if (!table.names) VRK_RAISE(std::bad_alloc());
  return table;  // no further copy: the one named result is constructed in place
}

// The index of member `name` in the table's names map (letter case ignored), or not found; a
// member stored with -1 is found.
inline FoundIndex FindMember(const NamedValue& table, const AString& name) {
  return FindName(table.names, name);
}

// The value of member `name` in record r: KindMissing when the table has no such member (or one
// stored with a negative index), no record r, or the record no such field.
inline VarData Member(const NamedValue& table, uint32_t r, const AString& name) {
  const FoundIndex member = FindMember(table, name);
  if (!member || member.index < 0) return VarData::Missing();
  return MemberValue(table.value, r, static_cast<uint32_t>(member.index));
}

}  // namespace varok

#endif  // VAROK_TABLE_H
