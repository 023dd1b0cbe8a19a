// The duration grammar's static tables: byte classes and, indexed by class and state, the action
// code and the next state. Up to four fields separated by colons, the last with a fraction.
#ifndef VAROK_SRC_TEXTCONV_DURATION_GRAMMAR_H
#define VAROK_SRC_TEXTCONV_DURATION_GRAMMAR_H

#include <cstdint>

#include "textconv/table_scanner.h"

namespace varok {

struct DurationGrammar {
  enum Class : uint8_t { kBlank, kDigit, kColon, kPoint, kClassCount };

  static constexpr const char* kClassMembers[kClassCount] = {" ", "0123456789", ":", "."};
  static constexpr ByteClassTable kClasses = MakeClassTable(kClassMembers);

  // The scanner tests the actions in the order of their codes from 1 on: digits, then the colon
  // between fields, which a duration has more often than a fraction digit.
  enum Action : uint8_t { kNoAction, kIntegerDigit, kNextField, kFractionDigit, kReject };

  // 0 start, 1 to 4 the first to fourth field, 5 fraction, 6 trailing blanks.
  static constexpr unsigned kStateCount = 7;
  static constexpr unsigned kFractionState = 5;

  static constexpr uint8_t N = kNoAction, I = kIntegerDigit, F = kFractionDigit, C = kNextField,
                           R = kReject;

  static constexpr uint8_t kActions[kClassCount][kStateCount] = {
      //          0  1  2  3  4  5  6
      /* blank */ {N, N, N, N, N, N, N},
      /* digit */ {I, I, I, I, I, F, R},
      /* colon */ {C, C, C, C, R, R, R},
      /* point */ {N, N, N, N, N, R, R},
  };

  static constexpr uint8_t kNext[kClassCount][kStateCount] = {
      //          0  1  2  3  4  5  6
      /* blank */ {0, 6, 6, 6, 6, 6, 6},
      /* digit */ {1, 1, 2, 3, 4, 5, 0},
      /* colon */ {2, 2, 3, 4, 0, 0, 0},
      /* point */ {5, 5, 5, 5, 5, 0, 0},
  };
};

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_DURATION_GRAMMAR_H
