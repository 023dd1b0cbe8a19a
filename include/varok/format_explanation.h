// varok/format_explanation.h: a format check that says why a value does not conform.
//
//   const varok::FormatExplanation why = varok::ExplainCheck("Order", orderFormat, false, value);
//   if (!why) ...  // why.mismatch, why.member, why.record, why.formatKind, why.valueKind
//
// ExplainCheck takes the steps of VDTCheckFormat, in its order, against a format table the
// caller holds, and stops at the first that fails: the value's name, then for each member that
// the format's header names (in the header's order) its index in the value's and the format's
// names maps, then its kind in each of the format's records (a missing value in the format
// accepts any kind). Given the table and acceptEmpty flag that are registered under `name`, it
// gives VDTCheckFormat's answer, and when that is false, what failed.
//
// It compares against the caller's table because the registry hands no format out: no export
// answers a registered prototype. The module that registered a format holds the one faithful
// copy of it: the table it passed to RegisterFormat, which registers a snapshot of it (so the
// table must not have changed since; a DeepCopy kept at registration stays the same). When
// another module has replaced the format under that name, VDTCheckFormat checks against the
// replacement: an explanation that conforms where Conforms() does not (or the other way round)
// tells the registering module so.
//
// Inline code over the reading operations of varok/named_value.h; it reads both tables and
// writes nothing, so any number of threads may explain against one table at once. The words of
// an explanation are in varok/format_explanation_text.h.
#ifndef VAROK_FORMAT_EXPLANATION_H
#define VAROK_FORMAT_EXPLANATION_H

#include <cstring>

#include "varok/astring.h"
#include "varok/named_value.h"
#include "varok/vardata.h"

namespace varok {

// The step of the check that failed.
enum class Mismatch : uint8_t {
  kNone,               // the value conforms
  kNotThisFormat,      // the format table given is not named `name`: it is not what's registered
  kName,               // the value calls itself by another name (valueName)
  kValueLacksMember,   // the value's names map lacks a member of the format (member)
  kFormatLacksMember,  // the format's own names map lacks a member its header names (member)
  kKind,               // in a record, a member holds a kind the format does not accept
};

// What ExplainCheck found. Converts to true when the value conforms.
struct FormatExplanation {
  Mismatch mismatch = Mismatch::kNone;
  AString valueName;        // kName: the value's own format name; kNotThisFormat: the table's
  AString member;           // the member of kValueLacksMember, kFormatLacksMember and kKind
  uint32_t record = 0;      // kKind: the record (0 for the first)
  uint16_t formatKind = 0;  // kKind: the kind the format's record holds for the member
  uint16_t valueKind = 0;   // kKind: the kind the value's record holds (KindMissing: none)

  bool Conforms() const noexcept { return mismatch == Mismatch::kNone; }
  explicit operator bool() const noexcept { return Conforms(); }
};

namespace format_explanation_detail {

// Whether two names are one ignoring case, as the registry compares them.
inline bool SameName(const AString& a, const char* b) {
  return a.Compare(0, AString::kAll, b, static_cast<uint32_t>(std::strlen(b))) == 0;
}

// The text of header element `i` (a member name), the empty text when it is no KindAnsi text.
inline AString MemberNameAt(const VarData& header, uint32_t i) {
  const VarData name = Item(header, i);
  const char* text = nullptr;
  if (AnsiText(name, &text) && text) return AString(text);
  return AString();
}

}  // namespace format_explanation_detail

// Why `value` does or does not conform to `format`, the table registered as `name` (not null)
// with `acceptEmpty`. Raises std::bad_alloc when memory for the texts it keeps runs out.
inline FormatExplanation ExplainCheck(const char* name, const NamedValue& format, bool acceptEmpty,
                                      const NamedValue& value) {
  using format_explanation_detail::SameName;
  FormatExplanation why;
  const AString formatName = FormatName(format.value);
  if (!SameName(formatName, name)) {
    why.mismatch = Mismatch::kNotThisFormat;
    why.valueName = formatName;
    return why;
  }
  const AString valueName = FormatName(value.value);
  if (!SameName(valueName, name)) {
    why.mismatch = Mismatch::kName;
    why.valueName = valueName;
    return why;
  }
  if (acceptEmpty && RecordCount(value.value) == 0) return why;

  const VarData header = Item(format.value, 0);
  const uint32_t headerSize = ValueSize(header);
  for (uint32_t i = 1; i < headerSize; ++i) {
    const AString member = format_explanation_detail::MemberNameAt(header, i);
    // As the check does: both looked up before either is tested; -1 is "not there", also when it
    // is the index stored.
    const int32_t valueIndex = value.MemberIndex(member);
    const int32_t formatIndex = format.MemberIndex(member);
    if (valueIndex == -1 || formatIndex == -1) {
      why.mismatch = valueIndex == -1 ? Mismatch::kValueLacksMember : Mismatch::kFormatLacksMember;
      why.member = member;
      return why;
    }
    for (uint32_t r = 0; r < RecordCount(format.value); ++r) {
      const uint16_t wanted =
          MemberValue(format.value, r, static_cast<uint32_t>(formatIndex)).Kind();
      const uint16_t found = MemberValue(value.value, r, static_cast<uint32_t>(valueIndex)).Kind();
      if (wanted != KindMissing && wanted != found) {
        why.mismatch = Mismatch::kKind;
        why.member = member;
        why.record = r;
        why.formatKind = wanted;
        why.valueKind = found;
        return why;
      }
    }
  }
  return why;
}

}  // namespace varok

#endif  // VAROK_FORMAT_EXPLANATION_H
