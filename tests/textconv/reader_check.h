// Test helper: reads one text with the narrow and the wide form of a reader and checks both.
#ifndef VAROK_TESTS_TEXTCONV_READER_CHECK_H
#define VAROK_TESTS_TEXTCONV_READER_CHECK_H

#include <gtest/gtest.h>

#include <string>

#include "double_bits.h"
#include "varok/config.h"
#include "wide_text.h"

namespace varok_test {

using NarrowReader = bool (*)(const char*, double*);
using WideReader = bool (*)(const varok::WideChar*, double*);

// Both forms must answer `accepted`; on acceptance both give `expected` bit for bit, and on
// rejection both leave the result variable as it was.
inline void ExpectRead(NarrowReader narrow, WideReader wide, const std::string& text, bool accepted,
                       double expected) {
  const std::string label =
      text.size() <= 60 ? '"' + text + '"' : std::to_string(text.size()) + " characters";
  const double kUntouched = -12345.0;
  double narrowResult = kUntouched, wideResult = kUntouched;
  EXPECT_EQ(narrow(text.c_str(), &narrowResult), accepted) << label;
  EXPECT_EQ(wide(Widen(text).c_str(), &wideResult), accepted) << label << " (wide)";
  if (!accepted) expected = kUntouched;
  EXPECT_EQ(Bits(narrowResult), Bits(expected)) << label << " read as " << narrowResult;
  EXPECT_EQ(Bits(wideResult), Bits(expected)) << label << " (wide) read as " << wideResult;
}

}  // namespace varok_test

#endif  // VAROK_TESTS_TEXTCONV_READER_CHECK_H
