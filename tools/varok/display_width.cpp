/*
 * Measures text in terminal columns by a binary search in a table of code point ranges, which must
 * be sorted by first code point and not overlap. The text functions walk one code point at a time,
 * with DecodeUtf8At moving the index on.
 */
#include "display_width.h"

#include <algorithm>
#include <iterator>

#include "display_width_ranges.h"
#include "utf8.h"

namespace varok_tool {

int CodePointWidth(char32_t code) {
  // This return also keeps --range valid: any code that gets past it lies at or after the first
  // range's start.
  if (code < kWidthRanges[0].first) return 1;  // ASCII and Latin-1 first: no search
  const WidthRange* end = std::end(kWidthRanges);
  const WidthRange* range =
      std::upper_bound(std::begin(kWidthRanges), end, code,
                       [](char32_t c, const WidthRange& r) { return c < r.first; });
  // `range` is the first one that starts after `code`: the one before may hold it.
  --range;
  return code <= range->last ? range->width : 1;
}

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();)
    width += static_cast<size_t>(CodePointWidth(DecodeUtf8At(text, i)));
  return width;
}

std::vector<std::string> SplitToWidth(const std::string& text, size_t width) {
  std::vector<std::string> pieces(1);
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const size_t columns = static_cast<size_t>(CodePointWidth(DecodeUtf8At(text, i)));
    // The used > 0 test avoids an empty piece before a code point wider than the limit. With width
    // 3, two wide characters need 2 + 2 columns and so land in separate pieces.
    if (columns > 0 && used + columns > width && used > 0) {
      pieces.emplace_back();
      used = 0;
    }
    pieces.back().append(text, start, i - start);
    used += columns;
  }
  return pieces;
}

}  // namespace varok_tool
