// varok/format_explanation_text.h: an explanation of a format check (varok/format_explanation.h)
// in words, and kind codes in words.
//
//   std::string text = varok::ExplanationText("Order", varok::ExplainCheck(...));
//   // "in record 1, member \"quantity\" holds an ANSI text where the format holds a number"
//
// Apart from format_explanation.h because it needs std::string, which a module built without
// the C++ library has not got.
#ifndef VAROK_FORMAT_EXPLANATION_TEXT_H
#define VAROK_FORMAT_EXPLANATION_TEXT_H

#include <cstdio>
#include <string>

#include "varok/format_explanation.h"

namespace varok {

// A kind code in words: "number", "ANSI text", ..., "kind 0x1008" for a client's own kind.
inline std::string KindName(uint16_t kind) {
  switch (kind) {
    case KindEmpty: return "empty value";
    case KindMissing: return "missing value";
    case KindBool: return "boolean";
    case KindDouble: return "number";
    case KindTime: return "time";
    case KindAnsi: return "ANSI text";
    case KindUnicode: return "wide text";
    case KindSequence: return "sequence";
  }
  char text[24];
  std::snprintf(text, sizeof text, "kind 0x%04x", kind);
  return text;
}

namespace format_explanation_detail {

inline std::string Quoted(const AString& text) { return std::string("\"") + text.CStr() + "\""; }

// "a number", "an ANSI text".
inline std::string WithArticle(const std::string& noun) {
  const bool vowel = std::string("aeiouAEIOU").find(noun[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + noun;
}

}  // namespace format_explanation_detail

// What failed, in one clause without a final stop, for the check against the format registered
// as `name`; the empty text when the value conforms.
inline std::string ExplanationText(const char* name, const FormatExplanation& why) {
  using format_explanation_detail::Quoted;
  using format_explanation_detail::WithArticle;
  switch (why.mismatch) {
    case Mismatch::kNone: return std::string();
    case Mismatch::kNotThisFormat:
      return "the format given is named " + Quoted(why.valueName) + ", not \"" + name + "\"";
    case Mismatch::kName:
      return "the value calls itself " + Quoted(why.valueName) + ", not \"" + name + "\"";
    case Mismatch::kValueLacksMember: return "the value has no member " + Quoted(why.member);
    case Mismatch::kFormatLacksMember:
      return "the format's own names map lacks its member " + Quoted(why.member);
    case Mismatch::kKind:
      return "in record " + std::to_string(why.record) + ", member " + Quoted(why.member) +
             " holds " + WithArticle(KindName(why.valueKind)) + " where the format holds " +
             WithArticle(KindName(why.formatKind));
  }
  return std::string();
}

}  // namespace varok

#endif  // VAROK_FORMAT_EXPLANATION_TEXT_H
