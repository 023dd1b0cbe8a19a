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
// Inline code over the exports; every value is made by the factories of varok/value_factories.h
// (std::bad_alloc when memory runs out). A table built here shares its guts with every copy of
// it, the format registry's included: rows added later reach them too.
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

// Builds a table member by member and row by row; Table() answers it.
class TableBuilder {
 public:
  // A table named `name` with the members `members`, in index order, and no rows yet.
  explicit TableBuilder(const char* name, std::initializer_list<const char*> members = {})
      : header_(SequenceValue({AnsiValue(name)})) {
    if (!table_.names) VRK_RAISE(std::bad_alloc());  // no handle cell could be had
    table_.value = SequenceValue({header_});
    for (const char* member : members) AddMember(member);
  }

  // Adds member `name` with the next index (0 for the first).
  TableBuilder& AddMember(const char* name) {
    AsSequence(header_)->SetAt(members_ + 1, AnsiValue(name));
    const AString key(name);
    SIMapInsert(table_.names, &key, static_cast<int32_t>(members_));
    ++members_;
    return *this;
  }

  // Adds a record with `count` fields at `fields`, member 0 first; `count` must not exceed the
  // number of members (checked in checked builds).
  TableBuilder& AddRow(const Field* fields, uint32_t count) {
    VRK_DEBUG_CHECK(count <= members_, "TableBuilder: a row has more fields than members");
    const VarData record = SequenceValue();
    const GutsPtr<IVarDataSequence> slots = AsSequence(record);
    for (uint32_t m = 0; m < count; ++m) slots->SetAt(m + 1, fields[m].Value());
    AsSequence(table_.value)->SetAt(rows_ + 1, record);
    ++rows_;
    return *this;
  }
  TableBuilder& AddRow(std::initializer_list<Field> fields) {
    return AddRow(fields.begin(), static_cast<uint32_t>(fields.size()));
  }

  // The table built so far: a NamedValue sharing its guts (rows added later reach it) with a
  // copy of its names handle.
  const NamedValue& Table() const noexcept { return table_; }
  uint32_t MemberCount() const noexcept { return members_; }
  uint32_t RowCount() const noexcept { return rows_; }

 private:
  NamedValue table_;
  VarData header_;
  uint32_t members_ = 0;
  uint32_t rows_ = 0;
};

// The table named `name` with `members` and `rows` in one call.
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
