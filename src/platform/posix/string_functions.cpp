// The layer's Microsoft run-time string functions: case-insensitive comparison and folding,
// formatting, and UTF-16 length and conversion. No state; part of varok::text as well as of the
// shared library, since the text readers compare their words with them.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/posix/posix_platform.h"

namespace varok {
namespace platform {
namespace {

int FoldLower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

int FoldLowerWide(WideChar c) {
  // A surrogate code unit has no case; everything else folds as the code point it is.
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  return static_cast<int>(std::towlower(static_cast<wint_t>(c)));
}

}  // namespace

// Equal characters fold to equal characters, and only NUL folds to NUL (a folded character is
// the character itself or a lower-case letter), so a pair of equal characters is passed without
// folding either: the answers are those of folding every pair, and a text that matches in case
// costs no call of the locale's folding.
int _stricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a == *b) {
      if (*a == 0) return 0;
      continue;
    }
    int x = FoldLower(*a), y = FoldLower(*b);
    if (x != y || x == 0) return x - y;
  }
}

int _strnicmp(const char* a, const char* b, size_t count) {
  for (; count != 0; --count, ++a, ++b) {
    int x = FoldLower(*a), y = FoldLower(*b);
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

int _wcsicmp(const WideChar* a, const WideChar* b) {
  for (;; ++a, ++b) {
    if (*a == *b) {  // as in _stricmp
      if (*a == 0) return 0;
      continue;
    }
    int x = FoldLowerWide(*a), y = FoldLowerWide(*b);
    if (x != y || x == 0) return x - y;
  }
}

char* _strlwr(char* text) {
  for (char* p = text; *p; ++p) *p = static_cast<char>(FoldLower(*p));
  return text;
}

char* _strupr(char* text) {
  for (char* p = text; *p; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return text;
}

int _vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
  int written = std::vsnprintf(buffer, size, format, args);
  if (written < 0 || static_cast<size_t>(written) >= size) return -1;
  return written;
}

size_t wcslen(const WideChar* text) {
  const WideChar* end = text;
  while (*end) ++end;
  return static_cast<size_t>(end - text);
}

size_t wcstombs(char* out, const WideChar* text, size_t size) {
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  size_t total = 0;
  for (const WideChar* p = text; *p; ++p) {
    char32_t point = *p;
    if (point >= 0xD800 && point <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (point >= 0xD800 && point <= 0xDFFF) {
      return static_cast<size_t>(-1);  // a lone surrogate has no narrow form
    }
    size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(point), &state);
    if (n == static_cast<size_t>(-1)) return n;
    if (out) {
      if (total + n > size) return total;
      std::memcpy(out + total, bytes, n);
    }
    total += n;
  }
  if (out && total < size) out[total] = '\0';
  return total;
}

}  // namespace platform
}  // namespace varok
