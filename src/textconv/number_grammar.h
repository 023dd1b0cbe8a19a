// The number grammar's static tables: byte classes, the 8 x 12 transition table of 16-bit
// entries and the accepting states. The table scanner folds them into its rows (NumberGrammar
// below), and the number reader's scan runs on those rows.
#ifndef VAROK_SRC_TEXTCONV_NUMBER_GRAMMAR_H
#define VAROK_SRC_TEXTCONV_NUMBER_GRAMMAR_H

#include <cstdint>

#include "textconv/table_scanner.h"

namespace varok {
namespace number_grammar {

// Byte classes, in the row order of the transition table.
enum Class : uint8_t {
  kBlank,
  kZero,
  kDigit,
  kSign,
  kPoint,
  kExponentLetter,
  kHexMark,
  kHexLetter,
  kClassCount
};

inline constexpr const char* kClassMembers[kClassCount] = {" ", "0",  "123456789", "+-",
                                                           ".", "Ee", "Xx",        "ABCDFabcdf"};
inline constexpr ByteClassTable kClasses = MakeClassTable(kClassMembers);

// Action codes: the high byte of a transition entry.
enum Action : uint8_t {
  kNoAction,
  kSignAction,
  kIntegerDigit,
  kFractionDigit,
  kExponentSign,
  kExponentDigit,
  kHexDigit,
  kReject,
  kActionCount
};

// 0 start, 1 signed, 2 zero, 3 integer, 4 point (a fraction digit must follow), 5 fraction,
// 6 exponent mark, 7 exponent sign, 8 exponent, 9 trailing blanks, 10 hex mark, 11 hex.
constexpr unsigned kStateCount = 12;

constexpr uint16_t Cell(Action action, unsigned next) {
  return static_cast<uint16_t>(action << 8 | next);
}
constexpr uint16_t Go(unsigned next) { return Cell(kNoAction, next); }
constexpr uint16_t Sgn(unsigned next) { return Cell(kSignAction, next); }
constexpr uint16_t Int(unsigned next) { return Cell(kIntegerDigit, next); }
constexpr uint16_t Frc(unsigned next) { return Cell(kFractionDigit, next); }
constexpr uint16_t ESg(unsigned next) { return Cell(kExponentSign, next); }
constexpr uint16_t Exp(unsigned next) { return Cell(kExponentDigit, next); }
constexpr uint16_t Hex(unsigned next) { return Cell(kHexDigit, next); }
constexpr uint16_t Rej = Cell(kReject, 0);

// Entry = action code << 8 | next state; one row per class, one column per state. A zero where
// it cannot change the value moves the state without an action.
// clang-format off
inline constexpr uint16_t kTransitions[kClassCount][kStateCount] = {
    //          0       1       2        3       4       5       6       7       8       9       10       11
    /* blank */ {Go(0),  Rej,    Rej,     Go(9),  Rej,    Go(9),  Rej,    Rej,    Go(9),  Go(9),  Rej,     Rej},
    /* zero  */ {Go(2),  Go(3),  Go(2),   Int(3), Frc(5), Frc(5), Go(8),  Go(8),  Exp(8), Rej,    Go(11),  Hex(11)},
    /* digit */ {Int(3), Int(3), Int(3),  Int(3), Frc(5), Frc(5), Exp(8), Exp(8), Exp(8), Rej,    Hex(11), Hex(11)},
    /* sign  */ {Sgn(1), Rej,    Rej,     Rej,    Rej,    Rej,    ESg(7), Rej,    Rej,    Rej,    Rej,     Rej},
    /* point */ {Go(4),  Go(4),  Go(4),   Go(5),  Rej,    Rej,    Rej,    Rej,    Rej,    Rej,    Rej,     Rej},
    /* E e   */ {Rej,    Rej,    Go(6),   Go(6),  Rej,    Go(6),  Rej,    Rej,    Rej,    Rej,    Hex(11), Hex(11)},
    /* X x   */ {Rej,    Rej,    Go(10),  Rej,    Rej,    Rej,    Rej,    Rej,    Rej,    Rej,    Rej,     Rej},
    /* A-F   */ {Rej,    Rej,    Rej,     Rej,    Rej,    Rej,    Rej,    Rej,    Rej,    Rej,    Hex(11), Hex(11)},
};
// clang-format on

// The states in which the end of the text completes a number: zero, integer, fraction,
// exponent, trailing blanks and hex.
// clang-format off
inline constexpr bool kAccepts[kStateCount] = {false, false, true,  true,  false, true,
                                               false, false, true,  true,  false, true};
// clang-format on

}  // namespace number_grammar

// The number grammar as the table scanner's CombinedTableMachine takes it.
struct NumberGrammar {
  static constexpr const ByteClassTable& kClasses = number_grammar::kClasses;
  static constexpr uint8_t kReject = number_grammar::kReject;
  static constexpr unsigned kStateCount = number_grammar::kStateCount;
  static constexpr const auto& kTransitions = number_grammar::kTransitions;
};
}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_NUMBER_GRAMMAR_H
