// UTF-8 texts as the tool receives them (command line, standard input) and their UTF-16 form
// for wide string values.
#ifndef VAROK_TOOLS_VAROK_UTF8_H
#define VAROK_TOOLS_VAROK_UTF8_H

#include <string>

#include "varok/config.h"

namespace varok_tool {

using WideText = std::basic_string<varok::WideChar>;

// True when `bytes` is well-formed UTF-8: no stray continuation byte, no truncated sequence, no
// overlong form, no surrogate code point and nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

// The UTF-16 form of well-formed UTF-8 `text` (code points above U+FFFF become surrogate pairs).
// Only call it on text that IsValidUtf8 accepts.
WideText Utf8ToUtf16(const std::string& text);

// The UTF-8 form of UTF-16 `text`; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const WideText& text);

// Decodes the code point that starts at text[i] of well-formed UTF-8 `text` and moves i past it.
char32_t DecodeUtf8At(const std::string& text, size_t& i);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_UTF8_H
