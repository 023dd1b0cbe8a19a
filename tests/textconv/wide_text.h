// Test helper: the UTF-16 form of an ASCII text, code unit for code unit.
#ifndef VAROK_TESTS_TEXTCONV_WIDE_TEXT_H
#define VAROK_TESTS_TEXTCONV_WIDE_TEXT_H

#include <string>

#include "varok/config.h"

namespace varok_test {

using WideString = std::basic_string<varok::WideChar>;

inline WideString Widen(const std::string& text) {
  WideString wide;
  for (char c : text) wide.push_back(static_cast<varok::WideChar>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace varok_test

#endif  // VAROK_TESTS_TEXTCONV_WIDE_TEXT_H
