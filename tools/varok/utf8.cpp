/*
 * Checks UTF-8 and converts between it and UTF-16, one code point at a time. DecodeUtf8At, and
 * Utf8ToUtf16 through it, trust the lead byte for the length and do not check bounds, so
 * IsValidUtf8 must have accepted the text before either runs. Utf16ToUtf8 needs no such check, as
 * it replaces what it cannot pair.
 */
#include "utf8.h"

namespace varok_tool {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char32_t DecodeUtf8At(const std::string& text, size_t& i) {
  unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
  // E2 82 AC starts as 0x2, grows to 0x82 and ends as 0x20AC.
  char32_t code = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k)
    code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return code;
}

bool IsValidUtf8(const std::string& bytes) {
  size_t i = 0, n = bytes.size();
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The first continuation byte's range excludes overlong forms, surrogates and values past
    // U+10FFFF; later continuation bytes are 0x80..0xBF.
    int extra;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // n - i counts the lead byte too, so a sequence needs extra + 1 bytes left. This must precede
    // the reads of bytes[i + 1] and beyond.
    if (n - i <= static_cast<size_t>(extra)) return false;
    unsigned char first = static_cast<unsigned char>(bytes[i + 1]);
    if (first < low || first > high) return false;
    for (int k = 2; k <= extra; ++k)
      if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return false;
    i += extra + 1;
  }
  return true;
}

WideText Utf8ToUtf16(const std::string& text) {
  WideText out;
  // Enough for any valid text: one to three bytes give one unit, and four bytes give two.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t code = DecodeUtf8At(text, i);
    if (code < 0x10000) {
      out += static_cast<varok::WideChar>(code);
    } else {
      // The 20 bits left are split into halves of 10: U+1F600 becomes 0xF600, then D83D and DE00.
      code -= 0x10000;
      out += static_cast<varok::WideChar>(0xD800 | (code >> 10));
      out += static_cast<varok::WideChar>(0xDC00 | (code & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const WideText& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = static_cast<char16_t>(text[i]);
    // A high surrogate counts only with a low one right after it; otherwise it alone is replaced
    // below, and the next unit is read on its own turn.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      char32_t next = static_cast<char16_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
  }
  return out;
}

}  // namespace varok_tool
