// How many terminal columns a text takes: wide East Asian characters and emoji take two,
// combining marks and other zero-width characters none, the rest one.
#ifndef VAROK_TOOLS_VAROK_DISPLAY_WIDTH_H
#define VAROK_TOOLS_VAROK_DISPLAY_WIDTH_H

#include <string>
#include <vector>

namespace varok_tool {

// The columns that code point `code` takes on a terminal: 0, 1 or 2. Control characters count
// 1; table cells never hold them (they are written as escapes).
int CodePointWidth(char32_t code);

// The columns that well-formed UTF-8 `text` takes on a terminal.
size_t DisplayWidth(const std::string& text);

// Well-formed UTF-8 `text` cut into pieces of at most `width` columns each, in order, never inside
// a code point; a zero-width code point stays with the one before it. A code point wider than
// `width` makes a piece of its own. An empty text is one empty piece.
std::vector<std::string> SplitToWidth(const std::string& text, size_t width);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_DISPLAY_WIDTH_H
