// The tool's own account of why a value does or does not conform to a format, in plain words.
#ifndef VAROK_TOOLS_VAROK_CONFORMANCE_H
#define VAROK_TOOLS_VAROK_CONFORMANCE_H

#include <string>

#include "varok/member_names.h"

namespace varok_tool {

// The first reason why `value` does not conform to `format` registered as `name` with
// `acceptEmpty`, found by comparing names, members and kinds in the order the library's check
// takes: the value's format name, then for each member the format's header names, its index on
// both sides, then the kind of that member's value in each of the format's records (a missing
// value in the format accepts any kind). Empty when the value conforms.
std::string NonConformance(const char* name, const varok::NamedValue& format, bool acceptEmpty,
                           const varok::NamedValue& value);

// A kind code in words: "number", "ANSI text", ..., or "kind 0x1008" for a client's own kind.
std::string KindName(uint16_t kind);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_CONFORMANCE_H
