// The date grammar's static tables: byte classes and, indexed by class and state, the action code
// and the next state. Up to three fields separated by "-" or "/", then optionally a blank and a
// time of day.
#ifndef VAROK_SRC_TEXTCONV_DATE_GRAMMAR_H
#define VAROK_SRC_TEXTCONV_DATE_GRAMMAR_H

#include <cstdint>

#include "textconv/table_scanner.h"

namespace varok {

struct DateGrammar {
  enum Class : uint8_t { kBlank, kDigit, kSeparator, kClassCount };

  static constexpr const char* kClassMembers[kClassCount] = {" ", "0123456789", "-/"};
  static constexpr ByteClassTable kClasses = MakeClassTable(kClassMembers);

  // kTimePart hands the rest of the text to the time-of-day reader and ends the scan; its cells
  // keep the state, so that the end checks see the field in hand.
  enum Action : uint8_t { kNoAction, kDigitAction, kStore, kTimePart, kReject };

  // 0 start, 1 to 3 the first to third field.
  static constexpr unsigned kStateCount = 4;

  static constexpr uint8_t N = kNoAction, D = kDigitAction, S = kStore, T = kTimePart, R = kReject;

  // clang-format off
  static constexpr uint8_t kActions[kClassCount][kStateCount] = {
      //              0  1  2  3
      /* blank */     {N, T, T, T},
      /* digit */     {D, D, D, D},
      /* separator */ {R, S, S, R},
  };
  // clang-format on

  // clang-format off
  static constexpr uint8_t kNext[kClassCount][kStateCount] = {
      //              0  1  2  3
      /* blank */     {0, 1, 2, 3},
      /* digit */     {1, 1, 2, 3},
      /* separator */ {0, 2, 3, 0},
  };
  // clang-format on
};

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_DATE_GRAMMAR_H
