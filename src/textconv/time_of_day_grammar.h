// The time-of-day grammar's static tables: byte classes and, indexed by class and state, the
// action code and the next state. Hours, minutes and optional seconds separated by colons.
#ifndef VAROK_SRC_TEXTCONV_TIME_OF_DAY_GRAMMAR_H
#define VAROK_SRC_TEXTCONV_TIME_OF_DAY_GRAMMAR_H

#include <cstdint>

#include "textconv/table_scanner.h"

namespace varok {

struct TimeOfDayGrammar {
  enum Class : uint8_t { kBlank, kDigit, kColon, kClassCount };

  static constexpr const char* kClassMembers[kClassCount] = {" ", "0123456789", ":"};
  static constexpr ByteClassTable kClasses = MakeClassTable(kClassMembers);

  enum Action : uint8_t { kNoAction, kDigitAction, kStore, kReject };

  // 0 start, 1 hour, 2 minute, 3 second, 4 trailing blanks.
  static constexpr unsigned kStateCount = 5;

  static constexpr uint8_t N = kNoAction, D = kDigitAction, S = kStore, R = kReject;

  static constexpr uint8_t kActions[kClassCount][kStateCount] = {
      //          0  1  2  3  4
      /* blank */ {N, N, N, N, N},
      /* digit */ {D, D, D, D, R},
      /* colon */ {S, S, S, R, R},
  };

  static constexpr uint8_t kNext[kClassCount][kStateCount] = {
      //          0  1  2  3  4
      /* blank */ {0, 4, 4, 4, 4},
      /* digit */ {1, 1, 2, 3, 0},
      /* colon */ {2, 2, 3, 0, 0},
  };
};

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TIME_OF_DAY_GRAMMAR_H
