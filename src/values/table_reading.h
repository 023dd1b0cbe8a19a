// Reading the shape of a table (named_value.h's layout) for the format check, without the count
// changes that reading sequences the library made itself would otherwise cost.
//
// Each function answers what its named_value.h counterpart answers. On guts this library made
// (values/own_guts.h) it reads in place, taking no interface and no reference; on any other guts
// it makes exactly the calls, in the same order, that the counterpart makes. Inline: the format
// check calls them for every member and record.
#ifndef VAROK_SRC_VALUES_TABLE_READING_H
#define VAROK_SRC_VALUES_TABLE_READING_H

#include <cstdint>
#include <vector>

#include "values/own_ansi_text.h"
#include "values/own_guts.h"
#include "values/vector_guts.h"
#include "varok/member_names.h"
#include "varok/named_value.h"
#include "varok/vardata.h"

namespace varok {
namespace table_reading_detail {

// The library's own sequence behind an indexable value, or null (any other value, whose reading
// goes through Item).
inline const VectorGuts* OwnSequence(const VarData& value) {
  if (!(value.type & IndexFlag)) return nullptr;
  IVarDataGuts* guts = value.Guts();
  return guts ? VectorGuts::IfThisClass(guts) : nullptr;
}

// The header (element 0) of `table` when both are the library's own sequences, else null.
inline const VectorGuts* OwnHeader(const VarData& table) {
  const VectorGuts* rows = OwnSequence(table);
  const VarData* header = rows ? rows->ElementInPlace(0) : nullptr;
  return header && header->Kind() == KindSequence ? OwnSequence(*header) : nullptr;
}

// The kind of `element` as the copy that GetAt hands out would tell it: a copy is made, and so
// the guts counted up and down, only when the guts are a client's.
inline uint16_t ElementKind(const VarData& element) {
  IVarDataGuts* guts = element.Guts();
  if (guts && !MadeByLibrary(guts)) {
    const VarData copy(element);
    return copy.Kind();
  }
  return element.Kind();
}

// Item(Item(table, r), m) once `record` is known to be element r, held by an own sequence: the
// copy of the record that the outer Item hands out is made here, then read and let go before the
// element, as in Item(value, i, j).
inline VarData ItemOfCopy(const VarData& record, uint32_t m) {
  const VarData outer(record);
  return Item(outer, m);
}

// The text of the member name that header element `element` gives, or null for the empty name,
// as MemberNames reads it from the copy that GetAt hands out: a copy is made, and the element read
// through its interface, only when its guts are a client's; the library's own ANSI text is read
// in place.
inline const char* MemberNameText(const VarData& element) {
  IVarDataGuts* guts = element.Guts();
  const char* text = nullptr;
  if (guts && !MadeByLibrary(guts)) {
    const VarData copy(element);
    AnsiText(copy, &text);
  } else if (element.Kind() == KindAnsi) {
    text = guts ? OwnAnsiText(guts) : "";
    if (!text) AnsiText(element, &text);  // another of the library's own classes: refused
  }
  return text;
}

}  // namespace table_reading_detail

// RecordCount(table).
inline uint32_t TableRecordCount(const VarData& table) {
  const VectorGuts* sequence =
      table.Kind() == KindSequence ? table_reading_detail::OwnSequence(table) : nullptr;
  if (!sequence) return RecordCount(table);
  const uint32_t size = sequence->Size();
  return size > 0 ? size - 1 : 0;
}

// MemberValue(table, record, member).Kind().
inline uint16_t TableMemberKind(const VarData& table, uint32_t record, uint32_t member) {
  using namespace table_reading_detail;
  const VectorGuts* rows = OwnSequence(table);
  if (!rows) return MemberValue(table, record, member).Kind();
  const VarData* row = rows->ElementInPlace(record + 1);
  if (!row) return KindMissing;
  const VectorGuts* cells = OwnSequence(*row);
  if (!cells) return ItemOfCopy(*row, member + 1).Kind();
  const VarData* cell = cells->ElementInPlace(member + 1);
  return cell ? ElementKind(*cell) : KindMissing;
}

// MemberNames<Allocator>(table). The checks of many threads read one registered prototype's
// header: read in place, its names cost no count change on the objects they all share.
template <class Allocator>
std::vector<AString, Allocator> TableMemberNames(const VarData& table) {
  using namespace table_reading_detail;
  const VectorGuts* header = OwnHeader(table);
  if (!header) {
    // No header (no names), or one that is no own sequence: read as MemberNames reads it.
    const VectorGuts* rows = OwnSequence(table);
    if (rows && !rows->ElementInPlace(0)) return {};
    return MemberNames<Allocator>(table);
  }
  std::vector<AString, Allocator> names;
  const uint32_t size = header->Size();
  if (size > 1) names.reserve(size - 1);
  for (uint32_t i = 1; i < size; ++i) {
    const char* text = MemberNameText(*header->ElementInPlace(i));
    if (text)
      names.emplace_back(text);
    else
      names.emplace_back();
  }
  return names;
}

}  // namespace varok

#endif  // VAROK_SRC_VALUES_TABLE_READING_H
