// varok/text_views.h: the text of a string value as a view, without counting or casting.
//
//   std::string_view customer = varok::TextView(value);      // "" unless value is a KindAnsi text
//   varok::WideView note = varok::WideTextView(value);       // u"" unless a KindUnicode text
//
// A view borrows the characters from the value's guts: it stays valid while anything holds those
// guts (the value, a copy of it, a table whose record holds it) and nothing changes what holds
// them. Reading a member of a table this way (MemberText in varok/table.h, Record::Text in
// varok/records.h) borrows from the table's record, so the view lives as long as the record keeps
// that member. A string value's text never changes once made.
#ifndef VAROK_TEXT_VIEWS_H
#define VAROK_TEXT_VIEWS_H

#include <string_view>

#include "varok/named_value.h"
#include "varok/vardata.h"

namespace varok {

// A view of UTF-16 code units in the library's unit: std::u16string_view on Linux,
// std::wstring_view on Windows (where WideChar is wchar_t).
using WideView = std::basic_string_view<WideChar>;

// The characters of a KindAnsi value (exact kind code), without the terminating NUL; empty for
// every other value, and for a KindAnsi value without guts or whose guts are no IVarDataAnsi.
inline std::string_view TextView(const VarData& value) {
  if (value.Kind() != KindAnsi) return {};
  const named_value_detail::Queried<IVarDataAnsi> ansi(value.Guts(), IID_IVarDataAnsi);
  if (!ansi) return {};
  return std::string_view(ansi->Text(), ansi->Length());
}

// The code units of a KindUnicode value (exact kind code), without the terminating NUL; empty
// for every other value, and for a KindUnicode value without guts or whose guts are no
// IVarDataUnicode.
inline WideView WideTextView(const VarData& value) {
  if (value.Kind() != KindUnicode) return {};
  const named_value_detail::Queried<IVarDataUnicode> wide(value.Guts(), IID_IVarDataUnicode);
  if (!wide) return {};
  return WideView(wide->Text(), wide->Length());
}

}  // namespace varok

#endif  // VAROK_TEXT_VIEWS_H
