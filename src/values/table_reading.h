// Reading the shape of a table (named_value.h's layout) for the format check, without the count
// changes that reading sequences the library made itself would otherwise cost.
//
// Each function answers what its named_value.h counterpart answers. On guts this library made
// (values/own_guts.h) it reads in place, taking no interface and no reference; on any other guts
// it makes exactly the calls, in the same order, that the counterpart makes.
#ifndef VAROK_SRC_VALUES_TABLE_READING_H
#define VAROK_SRC_VALUES_TABLE_READING_H

#include <cstdint>

#include "varok/vardata.h"

namespace varok {

// RecordCount(table).
uint32_t TableRecordCount(const VarData& table);

// MemberValue(table, record, member).Kind().
uint16_t TableMemberKind(const VarData& table, uint32_t record, uint32_t member);

}  // namespace varok

#endif  // VAROK_SRC_VALUES_TABLE_READING_H
