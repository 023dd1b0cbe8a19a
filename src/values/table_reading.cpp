#include "values/table_reading.h"

#include "values/own_guts.h"
#include "values/vector_guts.h"
#include "varok/named_value.h"

namespace varok {
namespace {

// The library's own sequence behind an indexable value, or null (any other value, whose reading
// goes through Item).
const VectorGuts* OwnSequence(const VarData& value) {
  if (!(value.type & IndexFlag)) return nullptr;
  IVarDataGuts* guts = value.Guts();
  return guts ? VectorGuts::IfVector(guts) : nullptr;
}

// The kind of `element` as the copy that GetAt hands out would tell it: a copy is made, and so
// the guts counted up and down, only when the guts are a client's.
uint16_t ElementKind(const VarData& element) {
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
VarData ItemOfCopy(const VarData& record, uint32_t m) {
  const VarData outer(record);
  return Item(outer, m);
}

}  // namespace

uint32_t TableRecordCount(const VarData& table) {
  const VectorGuts* sequence = table.Kind() == KindSequence ? OwnSequence(table) : nullptr;
  if (!sequence) return RecordCount(table);
  const uint32_t size = sequence->Size();
  return size > 0 ? size - 1 : 0;
}

uint16_t TableMemberKind(const VarData& table, uint32_t record, uint32_t member) {
  const VectorGuts* rows = OwnSequence(table);
  if (!rows) return MemberValue(table, record, member).Kind();
  const VarData* row = rows->ElementInPlace(record + 1);
  if (!row) return KindMissing;
  const VectorGuts* cells = OwnSequence(*row);
  if (!cells) return ItemOfCopy(*row, member + 1).Kind();
  const VarData* cell = cells->ElementInPlace(member + 1);
  return cell ? ElementKind(*cell) : KindMissing;
}

}  // namespace varok
