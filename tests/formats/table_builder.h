// Small table values for the format tests, built through the exports the way a client builds
// them: Table("Point", {"x", "y"}, {{Double(1), Double(2)}}) is a NamedValue whose header holds
// the format name and the member names, whose records hold the given member values (member m at
// element m + 1, element 0 left missing), and whose names map gives member m the index m.
#ifndef VAROK_TESTS_FORMATS_TABLE_BUILDER_H
#define VAROK_TESTS_FORMATS_TABLE_BUILDER_H

#include <initializer_list>
#include <string>
#include <utility>

#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/named_value.h"
#include "varok/vardata.h"

namespace varok_test {

using varok::VarData;

inline VarData Double(double number) { return VarData::Double(number); }
inline VarData Bool(bool flag) { return VarData::Bool(flag); }
inline VarData Missing() { return VarData::Missing(); }
inline VarData Ansi(const char* text) {
  return VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts(text));
}
// A UTF-16 string value with the letters of the ASCII `text`.
inline VarData Unicode(const char* text) {
  std::basic_string<varok::WideChar> wide(text, text + std::char_traits<char>::length(text));
  return VarData::Adopt(varok::KindUnicode, varok::NewUnicodeGuts(wide.c_str()));
}

inline varok::IVarDataSequence* SequenceOf(const VarData& value) {
  return static_cast<varok::IVarDataSequence*>(value.Guts());
}

// A sequence value with `elements` at indexes 0, 1, ... (a KindMissing element at the end is
// not stored, which reads the same).
inline VarData Sequence(std::initializer_list<VarData> elements) {
  VarData sequence = VarData::Adopt(varok::KindSequence, varok::NewVectorGuts());
  uint32_t index = 0;
  for (const VarData& element : elements) SequenceOf(sequence)->SetAt(index++, element);
  return sequence;
}

// A record: the member values at elements 1, 2, ...
inline VarData Record(std::initializer_list<VarData> members) {
  VarData record = Sequence({});
  uint32_t index = 1;
  for (const VarData& member : members) SequenceOf(record)->SetAt(index++, member);
  return record;
}

// A NamedValue holding `table` with a names map of exactly `names`.
inline varok::NamedValue Named(const VarData& table,
                               std::initializer_list<std::pair<const char*, int32_t>> names) {
  varok::NamedValue named;
  named.value = table;
  for (const auto& name : names) {
    const varok::AString key(name.first);
    varok::SIMapInsert(named.names, &key, name.second);
  }
  return named;
}

// A table of the format `format` with the member names `members` (member m named at header
// element m + 1 and mapped to m) and the records `records`.
inline varok::NamedValue Table(const char* format, std::initializer_list<const char*> members,
                               std::initializer_list<std::initializer_list<VarData>> records = {}) {
  VarData header = Sequence({Ansi(format)});
  varok::NamedValue named;
  int32_t index = 0;
  for (const char* member : members) {
    SequenceOf(header)->SetAt(static_cast<uint32_t>(index) + 1, Ansi(member));
    const varok::AString key(member);
    varok::SIMapInsert(named.names, &key, index++);
  }
  named.value = Sequence({header});
  uint32_t at = 1;
  for (const auto& record : records) SequenceOf(named.value)->SetAt(at++, Record(record));
  return named;
}

}  // namespace varok_test

#endif  // VAROK_TESTS_FORMATS_TABLE_BUILDER_H
