/*
 * Walks a format and a value side by side and puts the first difference into words, or returns an
 * empty text when there is none. Names come first; then each member the format lists is looked up
 * in both names maps and its kinds are compared record by record. The format sets the number of
 * records compared, so further records in the value go unread.
 */
#include "conformance.h"

#include <cstdio>

namespace varok_tool {
namespace {

// The demo's first trial names its value "point" against "Point" and expects a match, so letter
// case must not count here.
bool SameName(const varok::AString& a, const char* b) {
  return a.Compare(0, a.Length(), b, static_cast<uint32_t>(std::strlen(b))) == 0;
}

std::string Quoted(const varok::AString& text) { return std::string("\"") + text.CStr() + "\""; }

// "a number", "an ANSI text".
std::string WithArticle(const std::string& noun) {
  // Only the first letter decides, which suits the names KindName gives: "ANSI text" gets "an",
  // "kind 0x1008" gets "a".
  const bool vowel = std::string("aeiouAEIOU").find(noun[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + noun;
}

}  // namespace

std::string KindName(uint16_t kind) {
  switch (kind) {
    case varok::KindEmpty: return "empty value";
    case varok::KindMissing: return "missing value";
    case varok::KindBool: return "boolean";
    case varok::KindDouble: return "number";
    case varok::KindTime: return "time";
    case varok::KindAnsi: return "ANSI text";
    case varok::KindUnicode: return "wide text";
    case varok::KindSequence: return "sequence";
  }
  // A uint16_t prints as four hex digits, so with "kind 0x" and the terminator this takes 12 of
  // the 24 bytes.
  char text[24];
  std::snprintf(text, sizeof text, "kind 0x%04x", kind);
  return text;
}

std::string NonConformance(const char* name, const varok::NamedValue& format, bool acceptEmpty,
                           const varok::NamedValue& value) {
  const varok::AString valueName = varok::FormatName(value.value);
  if (!SameName(valueName, name))
    return "the value calls itself " + Quoted(valueName) + ", not \"" + name + "\"";
  // The name must match even for an empty value; its members are not looked at.
  if (acceptEmpty && varok::RecordCount(value.value) == 0) return "";

  for (const varok::AString& member : varok::MemberNames(format.value)) {
    // A member may have a different index on each side (label is 2 in the demo's format and 0 in
    // its first trial), so each map is asked for its own. A negative answer ends the check before
    // it is used as an index.
    const int32_t valueIndex = value.MemberIndex(member);
    const int32_t formatIndex = format.MemberIndex(member);
    if (valueIndex < 0) return "the value has no member " + Quoted(member);
    if (formatIndex < 0) return "the format's own names map lacks its member " + Quoted(member);
    for (uint32_t r = 0; r < varok::RecordCount(format.value); ++r) {
      const uint16_t wanted = varok::MemberValue(format.value, r, formatIndex).Kind();
      const uint16_t found = varok::MemberValue(value.value, r, valueIndex).Kind();
      // The exception works one way: a missing value in `value` still fails where the format holds
      // a number or a text.
      if (wanted != varok::KindMissing && wanted != found)
        return "in record " + std::to_string(r) + ", member " + Quoted(member) + " holds " +
               WithArticle(KindName(found)) + " where the format holds " +
               WithArticle(KindName(wanted));
    }
  }
  return "";
}

}  // namespace varok_tool
