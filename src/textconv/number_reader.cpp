// Reading a text as a number: the number grammar's tables drive the scan, and the value is built
// in double arithmetic, each operation rounded on its own, in a fixed order:
//   integer digit   m = m * 10, then m = m + d
//   hex digit       m = m * 16, then m = m + d
//   fraction digit  scale = scale / 10, then m = m + d * scale
//   at the end      m times base^exponent by repeated squaring (base 10.0 or 0.1), then the sign
// The results are part of the contract ("0.3" is 0.30000000000000004); the faster paths below
// give the same bits.
//
// Shape of the scan. The table scanner folds the class table and the transition table, at
// compile time, into one row of 256 entries per state (the same rows ScanText runs on), so each
// byte costs one lookup. A run of digits (an entry that leads back to its own state) is read by an
// inner loop that does one thing per byte and ends when the row gives another entry; the loop's
// only branch is its exit. A text thus costs about one misprediction per run of its grammar rather
// than one per byte, and within a run the next lookup does not wait for the previous one (the
// state is known), unlike a byte-at-a-time scan, whose every lookup waits for the state that the
// one before produced. The loop is the number reader's own rather than ScanText because it builds
// the value in exact integers while it can, which a per-action machine cannot. Where the rows
// give a run's entry for the decimal digits and no other unit (checked at compile time), the run
// tests each unit by its value, which it needs anyway, instead of looking it up.
//
// Where a text goes. Every step below is a step of the scan on the folded rows, taken in the
// order the scan takes it, so each path gives the scan's bits:
//   ReadNumber          a sign and the first run of integer digits; most integers end here, and
//                       a point and a digit after them, or after a zero, go to ReadFraction
//   ReadAfterEntry      what follows the entry's steps, out of line
//     ReadFraction      a point and a fraction digit ("3.14159", "-0.5", "0.25"), its run, the end
//     ReadExponent      an exponent of digits that ends the text, after the digits or the fraction
//     ReadLongInteger   the rest of an integer of more digits than the entry reads
//     ReadFrom<hex>     hex digits after "0x": the scan's loop for hex digits only
//     ReadFrom<tail>    any other exponent or blanks after the digits or the fraction: the scan's
//                       loop for the tail's kinds of action only
//     ReadFrom<all>     everything else (zero-led integers, blanks first...): the whole scan
// Each is a function of its own so that a path saves only the registers its own work needs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "varok/text.h"

#include "textconv/fraction_scales.h"
#include "textconv/number_grammar.h"
#include "textconv/table_scanner.h"

namespace varok {
namespace {

namespace ng = number_grammar;

// Alignment. The functions that most texts pass through (the two entries, ReadAfterEntry,
// ReadFraction, ReadExponent) are aligned to 64 bytes, each on a cache line of its own, so that
// a change anywhere else in the library, which moves them, does not move where their first
// fetch block ends or which of their branches share a line. Measured through the installed
// library on the mix of number texts, in processes that ran while the machine was quiet: 0.986
// to 0.991 of fast_float's time over five processes, against 0.994 to 1.050 with the compiler's
// own 16-byte alignment (a small effect beside that of other work on the machine).

// The grammar's rows as the table scanner folds them: bit (8 + action) set for the cell's action
// and the next state in the low byte; kRejectEntry (the top bit, next state 0) for a reject cell
// or a byte of no class; kEndEntry for the NUL. One bit per action lets the scan test for a kind of
// action on the entry itself, with no further lookup.
using NumberMachine = CombinedTableMachine<NumberGrammar>;
constexpr const std::array<FoldedRow, ng::kStateCount>& kFolded = kFoldedRowsOf<NumberMachine>.rows;
constexpr FoldedEntry kSingleByteBits = ActionEntryBit(ng::kNoAction) |
                                        ActionEntryBit(ng::kSignAction) |
                                        ActionEntryBit(ng::kExponentSign);

constexpr unsigned NextOf(FoldedEntry entry) { return entry & 0xFF; }

// Exponent digits saturate here instead of wrapping: any exponent this large already overflows
// or underflows a double.
constexpr uint32_t kExponentLimit = 0xFFFF;

// Integer arithmetic gives the double arithmetic's value exactly while every intermediate value
// is an integer no greater than 2^53.
constexpr uint64_t kExactIntegerLimit = uint64_t{1} << 53;

// The value of a digit byte: "0" to "9" give 0 to 9, "A" to "F" and "a" to "f" give 10 to 15.
// A decimal action is only ever taken on "0" to "9" (checked below), whose value is their low
// four bits; only hex digits need the letters' correction.
template <unsigned kRadix>
inline unsigned DigitValue(uint8_t byte) {
  return kRadix == 10 ? (byte & 0x0Fu) : (byte & 0x0Fu) + 9u * (byte >> 6);
}

// True when every byte on which the grammar takes `action` is a decimal digit.
constexpr bool TakenOnDecimalDigitsOnly(unsigned action) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const uint8_t cls = ng::kClasses[byte];
    if (cls == kNoClass || (byte >= '0' && byte <= '9')) continue;
    for (unsigned state = 0; state < ng::kStateCount; ++state)
      if ((ng::kTransitions[cls][state] >> 8) == action) return false;
  }
  return true;
}
static_assert(TakenOnDecimalDigitsOnly(ng::kIntegerDigit) &&
                  TakenOnDecimalDigitsOnly(ng::kFractionDigit) &&
                  TakenOnDecimalDigitsOnly(ng::kExponentDigit),
              "decimal digit actions read their digit as the byte's low four bits");

// Digits that a run starting from the integer 0 may add without a test: 10^15 - 1 and
// 16^13 - 1 are below 2^53, so every intermediate value of the double arithmetic is exact. The
// first kNarrowDigits of them fit 32 bits, which on a 32-bit target is one register instead of two.
template <unsigned kRadix>
constexpr unsigned kUntestedDigits = kRadix == 10 ? 15 : 13;
template <unsigned kRadix>
constexpr unsigned kNarrowDigits = kRadix == 10 ? 9 : 8;
constexpr uint64_t PowerOf(uint64_t radix, unsigned count) {
  return count == 0 ? 1 : radix * PowerOf(radix, count - 1);
}
static_assert(PowerOf(10, kUntestedDigits<10>) <= kExactIntegerLimit &&
                  PowerOf(16, kUntestedDigits<16>) <= kExactIntegerLimit,
              "untested digits stay exact");
static_assert(PowerOf(10, kNarrowDigits<10>) <= uint64_t{INT32_MAX} + 1 &&
                  PowerOf(16, kNarrowDigits<16>) <= UINT32_MAX + uint64_t{1},
              "narrow digits fit 32 bits");

// base^(2^k) for k = 0, 1, 2...: the bases that repeated squaring goes through, squared at
// compile time with the same rounding as at run time. From some k on they are infinity (10.0)
// or zero (0.1), as squaring at run time makes them too.
constexpr unsigned kSquareCount = 16;  // the exponent has at most 16 bits
// A constant expression may not overflow, so a square that would is written as infinity; no
// square here lies near the edge (10^256 squared is far beyond the largest double).
constexpr std::array<double, kSquareCount> Squares(double base) {
  std::array<double, kSquareCount> squares{};
  squares[0] = base;
  for (unsigned k = 1; k < kSquareCount; ++k) {
    double previous = squares[k - 1];
    squares[k] = previous > 1e155 ? std::numeric_limits<double>::infinity() : previous * previous;
  }
  return squares;
}
constexpr std::array<double, kSquareCount> kSquaresOfTen = Squares(10.0);
constexpr std::array<double, kSquareCount> kSquaresOfTenth = Squares(0.1);
static_assert(kExponentLimit < (1u << kSquareCount), "every exponent bit has its square");

// mantissa * base^exponent by repeated squaring, base 10.0 or the double nearest 0.1: the
// mantissa is multiplied by base^(2^k) for each set bit k of the exponent, lowest bit first.
// A clear bit multiplies by 1.0, which changes no bit, so no bit needs a branch of its own. The
// four lowest bits, which most exponents fit, are multiplied in with no test; only a larger
// exponent goes on in the loop, whose length follows its highest bit. The four lowest squares
// are finite and not zero, so a zero mantissa stays zero through them.
// A zero mantissa is left as it is from there: squaring 10.0 up to infinity would make it NaN.
constexpr unsigned kUntestedBits = 4;
constexpr bool FiniteAndNotZero(const std::array<double, kSquareCount>& squares) {
  for (unsigned k = 0; k < kUntestedBits; ++k)
    if (squares[k] == 0.0 || squares[k] > std::numeric_limits<double>::max()) return false;
  return true;
}
static_assert(FiniteAndNotZero(kSquaresOfTen) && FiniteAndNotZero(kSquaresOfTenth),
              "the untested squares keep a zero mantissa zero");
//
// The bits from kUntestedBits up are multiplied in out of line: inline, the compiler may test the
// mantissa for zero before it tests the exponent for those bits, on every exponent.
__attribute__((noinline)) double ApplyHighBits(double mantissa, uint32_t high,
                                               const std::array<double, kSquareCount>& squares) {
  if (mantissa == 0.0) return mantissa;
  for (unsigned k = kUntestedBits; high != 0; ++k, high >>= 1)
    mantissa = mantissa * ((high & 1) ? squares[k] : 1.0);
  return mantissa;
}
double ApplyExponent(double mantissa, uint32_t exponent, bool negative) {
  const std::array<double, kSquareCount>& squares = negative ? kSquaresOfTenth : kSquaresOfTen;
  for (unsigned k = 0; k < kUntestedBits; ++k)
    mantissa = mantissa * ((exponent >> k & 1) ? squares[k] : 1.0);
  exponent >>= kUntestedBits;
  if (__builtin_expect(exponent != 0, 0)) return ApplyHighBits(mantissa, exponent, squares);
  return mantissa;
}

static_assert(ng::kClasses[kNonAsciiByte] == kNoClass,
              "a unit outside ASCII rejects in every state");

inline uint16_t EntryAt(const FoldedRow& row, const char* p) { return row[NarrowUnit(*p)]; }

// A wide unit outside ASCII rejects in every state, so it is answered by a branch that ASCII text
// never takes, rather than by narrowing every unit before its lookup: that select would lie on
// the path from each unit to its lookup.
inline uint16_t EntryAt(const FoldedRow& row, const WideChar* p) {
  const unsigned unit = *p;
  if (__builtin_expect(unit >= 0x80, 0)) return kRejectEntry;
  return row[unit];
}

// A unit is a given ASCII character exactly when its byte is, so a test for one character (a
// sign, the point, a zero) compares the unit itself, with no narrowing first.

// The byte of a unit whose entry was not the reject cell, so an ASCII unit.
template <typename Unit>
inline uint8_t AsciiByte(Unit unit) {
  return static_cast<uint8_t>(unit);
}

// The double of an exact integer (at most 2^53, so the conversion is exact either way). A 64-bit
// target converts any such integer in one instruction. On a 32-bit target a value below 2^31
// takes the signed 32-bit conversion, which it has as one instruction where the 64-bit one goes
// through the x87 unit and memory.
inline double ExactDouble(uint64_t integer) {
  if (sizeof(void*) == 8) return static_cast<double>(static_cast<int64_t>(integer));
  return (integer >> 31) == 0 ? static_cast<double>(static_cast<int32_t>(integer))
                              : static_cast<double>(static_cast<int64_t>(integer));
}

// Whether `signs` took a leading "-".
inline bool Negative(FoldedEntry signs) { return (signs & ActionEntryBit(ng::kSignAction)) != 0; }

// The value of a text whose sign bits are `signs`: negated after a "-" (-0.0 for 0.0, as "-0"
// reads; a NaN's sign bit flips too). A 64-bit target flips the sign bit in a general register,
// chosen by the sign with no branch, which on a stream of signed and unsigned texts would
// mispredict. A 32-bit target has no such register for a double: there the flip would go
// through memory in halves, which stalls the load of the whole, so it negates on a branch.
inline double Signed(double magnitude, FoldedEntry signs) {
  if (sizeof(void*) != 8) return Negative(signs) ? -magnitude : magnitude;
  static constexpr uint64_t kSignBits[2] = {0, uint64_t{1} << 63};
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits ^= kSignBits[Negative(signs)];
  std::memcpy(&magnitude, &bits, sizeof bits);
  return magnitude;
}

// True when every entry of an integer digit leads to a state whose row gives that entry for the
// decimal digits and for no other unit: a run of integer digits goes on exactly while its units'
// values are under 10.
constexpr bool IntegerDigitsAreTheDecimalDigits() {
  for (const FoldedRow& row : kFolded)
    for (const FoldedEntry entry : row) {
      if ((entry & ActionEntryBit(ng::kIntegerDigit)) == 0) continue;
      for (unsigned byte = 0; byte < 256; ++byte)
        if ((kFolded[NextOf(entry)][byte] == entry) != (byte >= '0' && byte <= '9')) return false;
    }
  return true;
}
static_assert(IntegerDigitsAreTheDecimalDigits(), "an integer digit is a decimal digit");

// Whether the run of digits whose units have `entry` in `row` goes on at `p`: for decimal digits
// the test of the unit's value, for hex digits the lookup.
template <unsigned kRadix, typename Unit>
inline bool InRun(const FoldedRow& row, FoldedEntry entry, const Unit* p) {
  if (kRadix == 10) return DecimalDigitOf(*p) < 10;
  return EntryAt(row, p) == entry;
}

// The value of the digit at `p`, a digit of the run.
template <unsigned kRadix, typename Unit>
inline unsigned DigitAt(const Unit* p) {
  return kRadix == 10 ? DecimalDigitOf(*p) : DigitValue<kRadix>(AsciiByte(*p));
}

// Reads up to `count` (at least 1) digits of the run at `p` into `accumulator`, with no test of
// its size. Returns whether the run goes on after them.
template <unsigned kRadix, typename Integer, typename Unit>
inline bool AccumulateDigits(const Unit*& p, const FoldedRow& row, FoldedEntry entry,
                             Integer& accumulator, unsigned count) {
  do {
    accumulator = accumulator * kRadix + DigitAt<kRadix>(p);
    ++p;
  } while (--count != 0 && InRun<kRadix>(row, entry, p));
  return count == 0 && InRun<kRadix>(row, entry, p);
}

// Reads up to kUntestedDigits digits of the run at `p` into `integer`, which must be 0 on entry,
// with no exactness test (none is needed, see kUntestedDigits). Returns whether the run goes on.
template <unsigned kRadix, typename Unit>
inline bool ReadUntestedDigits(const Unit*& p, const FoldedRow& row, FoldedEntry entry,
                               uint64_t& integer) {
  uint32_t narrow = 0;
  const bool more = AccumulateDigits<kRadix>(p, row, entry, narrow, kNarrowDigits<kRadix>);
  integer = narrow;
  return more && AccumulateDigits<kRadix>(p, row, entry, integer,
                                          kUntestedDigits<kRadix> - kNarrowDigits<kRadix>);
}

// Reads the run of integer or hex digits at `p` (the first has `entry`; the run goes on while
// `row` gives `entry` again), exactly in integers up to 2^53 and in doubles from there.
// From the integer 0 the first kUntestedDigits digits need no exactness test; the rest, if any,
// are tested one by one until the value leaves the integers.
template <unsigned kRadix, typename Unit>
inline void ReadIntegerRun(const Unit*& p, const FoldedRow& row, FoldedEntry entry,
                           uint64_t& integer, double& mantissa, bool& inDouble) {
  if (!inDouble && integer == 0 && !ReadUntestedDigits<kRadix>(p, row, entry, integer)) return;
  if (!inDouble) {
    do {
      uint64_t grown = integer * kRadix + DigitAt<kRadix>(p);
      if (grown > kExactIntegerLimit) {
        inDouble = true;
        mantissa = ExactDouble(integer);
        break;
      }
      integer = grown;
      ++p;
    } while (InRun<kRadix>(row, entry, p));
    if (!inDouble) return;
  }
  do {
    mantissa = mantissa * kRadix;
    mantissa = mantissa + static_cast<double>(DigitAt<kRadix>(p));
    ++p;
  } while (InRun<kRadix>(row, entry, p));
}

// The value of a decimal digit's low four bits as a double: one load where a conversion takes
// two operations and waits several cycles.
constexpr std::array<double, 16> MakeDigitDoubles() {
  std::array<double, 16> digits{};
  for (unsigned d = 0; d < 16; ++d) digits[d] = d;
  return digits;
}
constexpr std::array<double, 16> kDigitDoubles = MakeDigitDoubles();

// The entry of a fraction digit, the same after a point whether or not integer digits came
// before it, and the row of the state it leads to, in which the text may end.
constexpr FoldedEntry kFractionEntry = kFolded[NextOf(kFolded[0]['.'])]['1'];
constexpr const FoldedRow& kFractionRow = kFolded[NextOf(kFractionEntry)];
constexpr bool FractionEntryIsOne() {
  for (const FoldedRow& row : kFolded)
    for (const FoldedEntry entry : row)
      if ((entry & ActionEntryBit(ng::kFractionDigit)) && entry != kFractionEntry) return false;
  return (kFractionEntry & ActionEntryBit(ng::kFractionDigit)) != 0 &&
         ng::kAccepts[NextOf(kFractionEntry)];
}
static_assert(FractionEntryIsOne(), "every fraction digit has one entry, in an accepting state");

// True when the fraction digits' row gives their entry for the decimal digits and for no other
// unit: in that row a unit is a fraction digit exactly when its value below is under 10.
constexpr bool FractionDigitsAreTheDecimalDigits() {
  for (unsigned byte = 0; byte < 256; ++byte)
    if ((kFractionRow[byte] == kFractionEntry) != (byte >= '0' && byte <= '9')) return false;
  return true;
}
static_assert(FractionDigitsAreTheDecimalDigits(), "a fraction digit is a decimal digit");

// Reads the run of fraction digits at `p`, whose first unit is one: each digit is added to
// `mantissa` at the weight of its place, the `fractionDigits`-th after the point, in the order of
// the digits. While kStride weights are left the run takes up to kStride digits a step with one
// test of the weights for all of them; each unit is read only after a digit, so never past the
// NUL. From the last weight of kFractionScales on every weight is 0.0, and adding 0.0 to the
// mantissa, which is never negative here, changes no bit: the rest of such a run is only passed
// over.
template <typename Unit>
inline void ReadFractionRun(const Unit*& p, double& mantissa, uint32_t& fractionDigits) {
  constexpr int kStride = 4;
  const double* weight = kFractionScales.data() + fractionDigits;  // of the last digit read
  const double* const last = kFractionScales.data() + (kFractionScaleCount - 1);
  const double* const lastStride = last - kStride;
  uint32_t digit = DecimalDigitOf(*p);
  auto read = [&] {
    while (weight <= lastStride) {
#pragma GCC unroll 4
      for (int k = 1; k <= kStride; ++k) {
        mantissa = mantissa + kDigitDoubles[digit] * weight[k];
        digit = DecimalDigitOf(p[k]);
        if (digit >= 10) {
          p += k, weight += k;
          return;
        }
      }
      p += kStride, weight += kStride;
    }
    do {
      if (weight == last) {
        do ++p;
        while (DecimalDigitOf(*p) < 10);
        return;
      }
      ++weight;
      mantissa = mantissa + kDigitDoubles[digit] * *weight;
      digit = DecimalDigitOf(*++p);
    } while (digit < 10);
  };
  read();
  fractionDigits = static_cast<uint32_t>(weight - kFractionScales.data());
}

// Reads the run of exponent digits at `p` (the first has `entry`; the run goes on while `row`
// gives `entry` again) into `exponent`.
template <typename Unit>
inline void ReadExponentRun(const Unit*& p, const FoldedRow& row, FoldedEntry entry,
                            uint32_t& exponent) {
  do {
    exponent = std::min(exponent * 10 + DigitValue<10>(AsciiByte(*p)), kExponentLimit);
    ++p;
  } while (EntryAt(row, p) == entry);
}

// `mantissa` times the power of ten of `exponent`, negative when `signs` took an exponent's "-".
// A zero exponent multiplies by nothing.
inline double Scaled(double mantissa, uint32_t exponent, FoldedEntry signs) {
  if (exponent == 0) return mantissa;
  return ApplyExponent(mantissa, exponent, (signs & ActionEntryBit(ng::kExponentSign)) != 0);
}

// Every kind of action, and those of the tail of a number, the exponent and the trailing blanks:
// single units (the letter, a sign, a zero, a blank) and exponent digits.
constexpr FoldedEntry kAllActionBits = 0x7F00;
constexpr FoldedEntry kTailBits = kSingleByteBits | ActionEntryBit(ng::kExponentDigit);

// The scan from the state of `stateRow` at `p`, with what was read so far: the exact integer,
// or once the value is not one (`inDouble`) the mantissa, and the sign bits (see `signs` below).
// The whole grammar, of which the scan meets the kinds of action in `kMeets` only: the caller
// knows that no other can follow (OnlyKindsFrom below), and the tests of the others are left out.
// Kept out of line, so that the entry below, which answers most integers alone, pays none of its
// set-up.
template <FoldedEntry kMeets, typename Unit>
__attribute__((noinline)) bool ReadFrom(const Unit* p, const FoldedRow* stateRow, uint64_t integer,
                                        double mantissa, bool inDouble, FoldedEntry signs,
                                        double* value) {
  auto meets = [&](FoldedEntry entry, unsigned action) {
    return (kMeets & ActionEntryBit(action)) != 0 && (entry & ActionEntryBit(action)) != 0;
  };
  uint32_t fractionDigits = 0;
  uint32_t exponent = 0;

  // `signs` holds the action bits of the entries that took a "-". The state is kept as its row,
  // so that a step goes from entry to row with no index arithmetic.
  for (;;) {
    const FoldedEntry entry = EntryAt(*stateRow, p);
    const FoldedRow& row = kFolded[NextOf(entry)];
    // Kinds of action are told apart by their bits in the entry, commonest first. Comparing one
    // action code with each value instead becomes an indirect jump through a table, which
    // mispredicts on nearly every run. The entry has read the first run of integer digits of
    // most texts already, so here single units (a point, a zero, an exponent letter, a sign)
    // come first, then fraction digits and the end.
    if (entry & kSingleByteBits & kMeets) {
      const uint16_t minus = *p == Unit('-') ? 0xFFFF : 0;
      signs |= minus & entry;
      ++p;
    } else if (meets(entry, ng::kFractionDigit)) {
      if (!inDouble) {
        inDouble = true;
        mantissa = ExactDouble(integer);
      }
      // A run reads units while the row of the state it loops on gives `entry` again; in the
      // fraction digits' row those are the decimal digits, which the run tests for itself.
      ReadFractionRun(p, mantissa, fractionDigits);
    } else if (entry == kEndEntry) {
      break;
    } else if (meets(entry, ng::kIntegerDigit)) {
      ReadIntegerRun<10>(p, row, entry, integer, mantissa, inDouble);
    } else if (meets(entry, ng::kExponentDigit)) {
      ReadExponentRun(p, row, entry, exponent);
    } else if (meets(entry, ng::kHexDigit)) {
      ReadIntegerRun<16>(p, row, entry, integer, mantissa, inDouble);
    } else {
      return false;  // reject
    }
    stateRow = &row;
  }

  if (!ng::kAccepts[stateRow - kFolded.data()]) return false;
  *value = Signed(Scaled(inDouble ? mantissa : ExactDouble(integer), exponent, signs), signs);
  return true;
}

// The entry of the exponent letter, the same after integer digits, a zero or fraction digits,
// and the states it leads through: the mark, the exponent's sign and its digits.
constexpr FoldedEntry kExponentEntry = kFolded[NextOf(kFolded[0]['1'])]['e'];
constexpr unsigned kMarkState = NextOf(kExponentEntry);
constexpr unsigned kExponentSignState = NextOf(kFolded[kMarkState]['-']);
constexpr unsigned kExponentDigitsState = NextOf(kFolded[kMarkState]['1']);

// True when the exponent's grammar is the one ReadExponent reads: after the mark an optional
// "+" or "-", then decimal digits that all lead to one state in which the text may end (a
// leading zero may take no action: it adds nothing), and no other unit but the end or a reject.
constexpr bool ExponentIsSignThenDigits() {
  if ((kExponentEntry & ActionEntryBit(ng::kNoAction)) == 0) return false;
  for (const unsigned byte : {'+', '-'})
    if ((kFolded[kMarkState][byte] & ActionEntryBit(ng::kExponentSign)) == 0 ||
        NextOf(kFolded[kMarkState][byte]) != kExponentSignState)
      return false;
  for (unsigned byte = 1; byte < 256; ++byte) {
    const bool digit = byte >= '0' && byte <= '9';
    for (const unsigned state : {kMarkState, kExponentSignState, kExponentDigitsState}) {
      const FoldedEntry entry = kFolded[state][byte];
      const bool sign = state == kMarkState && (byte == '+' || byte == '-');
      if (digit) {
        const bool addsNothing = byte == '0' && (entry & ActionEntryBit(ng::kNoAction)) != 0;
        if (NextOf(entry) != kExponentDigitsState ||
            !(addsNothing || (entry & ActionEntryBit(ng::kExponentDigit)) != 0))
          return false;
      } else if (!sign && state != kExponentDigitsState && entry != kRejectEntry) {
        return false;
      }
    }
  }
  return ng::kAccepts[kExponentDigitsState] && kFolded[kExponentDigitsState][0] == kEndEntry;
}
static_assert(ExponentIsSignThenDigits(), "the exponent is a sign, then digits");

// A text whose exponent letter is at `p`, in the state of `stateRow`, after the digits that give
// `mantissa` (the sign bits `signs`): an exponent of digits that ends the text ("6.02e23",
// "1E-7") is read here, straight through; any other text, with blanks or rejected after the
// exponent, goes on in the scan of the tail from the letter.
template <typename Unit>
__attribute__((noinline, aligned(64))) bool ReadExponent(const Unit* p, const FoldedRow* stateRow,
                                                         double mantissa, FoldedEntry signs,
                                                         double* value) {
  const Unit* q = p + 1;
  const bool negative = *q == Unit('-');
  q += negative | (*q == Unit('+'));
  const Unit* const digits = q;
  uint32_t exponent = 0;
  for (uint32_t digit; (digit = DecimalDigitOf(*q)) < 10; ++q)
    exponent = std::min(exponent * 10 + digit, kExponentLimit);
  if (__builtin_expect(q == digits || *q != Unit(0), 0))
    return ReadFrom<kTailBits>(p, stateRow, 0, mantissa, true, signs, value);
  *value = Signed(exponent == 0 ? mantissa : ApplyExponent(mantissa, exponent, negative), signs);
  return true;
}

// True when every entry of `state` but `skipped`, and every entry of every state they lead to,
// is the end, a reject or an entry with actions among `kinds` only: from there
// ReadFrom<kinds> can read the rest of the text.
constexpr bool OnlyKindsFrom(FoldedEntry kinds, unsigned state, FoldedEntry skipped) {
  bool seen[ng::kStateCount] = {};
  unsigned pending[ng::kStateCount] = {state};
  unsigned count = 1;
  seen[state] = true;
  while (count != 0) {
    const unsigned current = pending[--count];
    for (const FoldedEntry entry : kFolded[current]) {
      if (entry == kEndEntry || entry == kRejectEntry || (current == state && entry == skipped))
        continue;
      if ((entry & kAllActionBits & ~kinds) != 0) return false;
      if (!seen[NextOf(entry)]) {
        seen[NextOf(entry)] = true;
        pending[count++] = NextOf(entry);
      }
    }
  }
  return true;
}
// OnlyKindsFrom(kinds, s, nothing skipped) for every state s.
constexpr std::array<bool, ng::kStateCount> StatesWithOnly(FoldedEntry kinds) {
  std::array<bool, ng::kStateCount> only{};
  for (unsigned state = 0; state < ng::kStateCount; ++state)
    only[state] = OnlyKindsFrom(kinds, state, kRejectEntry);
  return only;
}
// The states from which a text has only its tail left (an exponent, blanks), and those from
// which it has only hex digits left (after the hex mark).
constexpr std::array<bool, ng::kStateCount> kTailStates = StatesWithOnly(kTailBits);
constexpr FoldedEntry kHexBits = ActionEntryBit(ng::kNoAction) | ActionEntryBit(ng::kHexDigit);
constexpr std::array<bool, ng::kStateCount> kHexStates = StatesWithOnly(kHexBits);
static_assert(OnlyKindsFrom(kTailBits, NextOf(kFractionEntry), kFractionEntry),
              "after its fraction digits a number has only its tail left");

// After the fraction digits the row gives the end for the NUL alone and the exponent's entry for
// "e" and "E" alone, so ReadFraction tells them by the unit itself, with no lookup (and none of a
// wide unit's test for ASCII: a unit outside ASCII is neither, and goes on to the scan's reject).
constexpr bool FractionEndsAreTheNulAndTheLetters() {
  for (unsigned byte = 0; byte < 256; ++byte) {
    if ((kFractionRow[byte] == kEndEntry) != (byte == 0)) return false;
    if ((kFractionRow[byte] == kExponentEntry) != (byte == 'e' || byte == 'E')) return false;
  }
  return true;
}
static_assert(FractionEndsAreTheNulAndTheLetters(), "a fraction ends at the NUL or an exponent");

// Whether `unit` is "e" or "E": setting the bit that tells ASCII letters' cases apart gives "e"
// from these two units only, of either width.
template <typename Unit>
inline bool IsExponentLetter(Unit unit) {
  return (static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit)) | 0x20u) == 'e';
}

// A text whose point is followed by a fraction digit at `p`, after the exact integer `integer`:
// the commonest decimal ("3.14159", "-0.5"), read with no more set-up than its fraction needs.
// A text that goes on after the fraction digits (an exponent, blanks) goes on in the scan of
// the tail.
template <typename Unit>
__attribute__((noinline, aligned(64))) bool ReadFraction(const Unit* p, uint64_t integer,
                                                         FoldedEntry signs, double* value) {
  double mantissa = ExactDouble(integer);
  uint32_t fractionDigits = 0;
  ReadFractionRun(p, mantissa, fractionDigits);
  if (*p == Unit(0)) {
    *value = Signed(mantissa, signs);
    return true;
  }
  if (IsExponentLetter(*p)) return ReadExponent(p, &kFractionRow, mantissa, signs, value);
  return ReadFrom<kTailBits>(p, &kFractionRow, 0, mantissa, true, signs, value);
}

// True when the unit at `p`, in the state of `row`, takes no action and the unit after it is a
// fraction digit: a point, then the fraction. The unit after is read only when the one at `p`
// has a class, so it is within the text.
template <typename Unit>
inline bool PointThenFraction(const Unit* p, const FoldedRow& row) {
  const FoldedEntry point = EntryAt(row, p);
  return (point & ActionEntryBit(ng::kNoAction)) &&
         EntryAt(kFolded[NextOf(point)], p + 1) == kFractionEntry;
}

// An integer of more digits than the entry reads, whose next digit has `entry` at `p`, after the
// exact integer and the sign bits read so far; most often the digits end the text. Out of line,
// so that ReadAfterEntry's other texts save no register for it.
template <typename Unit>
__attribute__((noinline)) bool ReadLongInteger(const Unit* p, FoldedEntry entry, uint64_t integer,
                                               FoldedEntry signs, double* value) {
  const FoldedRow& row = kFolded[NextOf(entry)];
  double mantissa = 0.0;
  bool inDouble = false;
  ReadIntegerRun<10>(p, row, entry, integer, mantissa, inDouble);
  if (*p == Unit(0)) {
    *value = Signed(inDouble ? mantissa : ExactDouble(integer), signs);
    return true;
  }
  return ReadFrom<kAllActionBits>(p, &row, integer, mantissa, inDouble, signs, value);
}

// The scan after the entry's first steps, at `p` in the state of `stateRow`, with the exact
// integer and the sign bits read so far: a point and a fraction digit there, or after one more
// unit that takes no action (the zero of "0.25"), go to ReadFraction, an exponent to
// ReadExponent, a hex mark after a zero to the scan of hex digits, the rest of a long integer to
// ReadLongInteger; a zero that ends the text is answered here; anything else goes through the
// whole scan. Out of line, like both of them, so that the entry's integers save no register
// for it.
template <typename Unit>
__attribute__((noinline, aligned(64))) bool ReadAfterEntry(const Unit* p, const FoldedRow* stateRow,
                                                           uint64_t integer, FoldedEntry signs,
                                                           double* value) {
  if (PointThenFraction(p, *stateRow)) return ReadFraction(p + 1, integer, signs, value);
  const FoldedEntry entry = EntryAt(*stateRow, p);
  // An exponent or blanks right after the integer digits ("1e3", "42 ").
  if (entry == kExponentEntry) return ReadExponent(p, stateRow, ExactDouble(integer), signs, value);
  if ((entry & kSingleByteBits) && kTailStates[NextOf(entry)])
    return ReadFrom<kTailBits>(p, stateRow, integer, 0.0, false, signs, value);
  // Only a text with no integer digit yet can have its zero here: a point and a fraction after
  // it, or the hex mark and hex digits ("0x1A"). The zero is not the NUL, so the unit after it
  // is within the text.
  if (integer == 0 && (entry & ActionEntryBit(ng::kNoAction))) {
    const FoldedRow& zeroRow = kFolded[NextOf(entry)];
    if (PointThenFraction(p + 1, zeroRow)) return ReadFraction(p + 2, integer, signs, value);
    const FoldedEntry mark = EntryAt(zeroRow, p + 1);
    if ((mark & ActionEntryBit(ng::kNoAction)) && kHexStates[NextOf(mark)])
      return ReadFrom<kHexBits>(p + 2, &kFolded[NextOf(mark)], 0, 0.0, false, signs, value);
    // A zero that ends the text ("0", "-0").
    if (mark == kEndEntry && ng::kAccepts[NextOf(entry)]) {
      *value = Signed(0.0, signs);
      return true;
    }
  }
  if (entry & ActionEntryBit(ng::kIntegerDigit))
    return ReadLongInteger(p, entry, integer, signs, value);
  return ReadFrom<kAllActionBits>(p, stateRow, integer, 0.0, false, signs, value);
}

// True when every entry of an integer digit leads to a state in which the text may end: a run of
// integer digits followed by the end is then a number, with no lookup of the state.
constexpr bool IntegerDigitsMayEnd() {
  for (const FoldedRow& row : kFolded)
    for (const FoldedEntry entry : row)
      if ((entry & ActionEntryBit(ng::kIntegerDigit)) && !ng::kAccepts[NextOf(entry)]) return false;
  return true;
}
static_assert(IntegerDigitsMayEnd(), "a run of integer digits may end the text");

// A zero at the start, or after a sign, moves the state with no action: a run of integer
// digits that the entry reads begins with "1" to "9".
constexpr bool LeadingRunsBeginWithNonZero() {
  for (const unsigned state : {0u, NextOf(kFolded[0]['-'])})
    if (kFolded[state]['0'] & ActionEntryBit(ng::kIntegerDigit)) return false;
  return true;
}
static_assert(LeadingRunsBeginWithNonZero(), "the entry's integers are never 0");

// True when in `state` a point takes no action and leads to a state whose row gives the fraction
// digits' entry for the decimal digits and for no other unit: there a point then a decimal digit
// is a point then the first fraction digit.
constexpr bool PointLeadsToFraction(unsigned state) {
  const FoldedEntry point = kFolded[state]['.'];
  if ((point & ActionEntryBit(ng::kNoAction)) == 0) return false;
  for (unsigned byte = 0; byte < 256; ++byte)
    if ((kFolded[NextOf(point)][byte] == kFractionEntry) != (byte >= '0' && byte <= '9'))
      return false;
  return true;
}
// True when in `state` a zero takes no action and leads to a state where PointLeadsToFraction.
constexpr bool ZeroThenPointLeadsToFraction(unsigned state) {
  const FoldedEntry zero = kFolded[state]['0'];
  return (zero & ActionEntryBit(ng::kNoAction)) != 0 && PointLeadsToFraction(NextOf(zero));
}
constexpr bool PointAfterIntegerDigitsLeadsToFraction() {
  for (const FoldedRow& row : kFolded)
    for (const FoldedEntry entry : row)
      if ((entry & ActionEntryBit(ng::kIntegerDigit)) && !PointLeadsToFraction(NextOf(entry)))
        return false;
  return true;
}
static_assert(PointAfterIntegerDigitsLeadsToFraction(),
              "after integer digits a point then a digit begins the fraction");
static_assert(ZeroThenPointLeadsToFraction(0) &&
                  ZeroThenPointLeadsToFraction(NextOf(kFolded[0]['-'])) &&
                  ZeroThenPointLeadsToFraction(NextOf(kFolded[0]['+'])),
              "at the start and after a sign, a zero, a point and a digit begin the fraction");

// A point then a decimal digit at `p`, tested on the units themselves (see PointLeadsToFraction
// for the states in which the entry asks). The unit after is read only after a point, so it is
// within the text.
template <typename Unit>
inline bool PointThenDigit(const Unit* p) {
  return *p == Unit('.') && DecimalDigitOf(p[1]) < 10;
}

// The entry's reading of a run of integer digits whose first has `entry` at `p`, after the sign
// bits `signs`: a run of at most kNarrowDigits that ends the text is answered here, any other
// text goes on in ReadAfterEntry with the integer read so far.
template <typename Unit>
inline bool ReadLeadingDigits(const Unit* p, FoldedEntry entry, FoldedEntry signs, double* value) {
  const FoldedRow& row = kFolded[NextOf(entry)];
  uint32_t narrow = 0;
  if (!AccumulateDigits<10>(p, row, entry, narrow, kNarrowDigits<10>)) {
    if (*p == Unit(0)) {
      // Below 2^31, so the conversion is a signed 32-bit one, a single instruction on every
      // target. The run begins with "1" to "9", so the integer is not 0 and its negation is the
      // negation of its double; chosen in an integer register, it takes no branch.
      const int32_t magnitude = static_cast<int32_t>(narrow);
      *value = static_cast<double>(Negative(signs) ? -magnitude : magnitude);
      return true;
    }
  }
  uint64_t integer = narrow;
  if (InRun<10>(row, entry, p))
    AccumulateDigits<10>(p, row, entry, integer, kUntestedDigits<10> - kNarrowDigits<10>);
  if (PointThenDigit(p)) return ReadFraction(p + 1, integer, signs, value);
  return ReadAfterEntry(p, &row, integer, signs, value);
}

// The entry: a text that begins with an integer digit, or a sign and one, takes its first run
// of digits in ReadLeadingDigits; any other text goes on in ReadAfterEntry, after its sign.
// The steps taken here are the scan's own, so the answers are the same bits. An unsigned
// integer is tested for first: it is the commonest text, and its path then carries no sign.
template <typename Unit>
inline bool ReadNumber(const Unit* p, double* value) {
  FoldedEntry entry = EntryAt(kFolded[0], p);
  if (entry & ActionEntryBit(ng::kIntegerDigit)) return ReadLeadingDigits(p, entry, 0, value);
  const FoldedRow* stateRow = &kFolded[0];
  FoldedEntry signs = 0;
  if (entry & ActionEntryBit(ng::kSignAction)) {
    signs = *p == Unit('-') ? entry : 0;
    ++p;
    stateRow = &kFolded[NextOf(entry)];
    entry = EntryAt(*stateRow, p);
    if (entry & ActionEntryBit(ng::kIntegerDigit)) return ReadLeadingDigits(p, entry, signs, value);
  }
  // Words and other texts that are no numbers mostly end here, on their first byte.
  if (entry & kRejectEntry) return false;  // the top bit is the reject entry's alone
  // A zero, a point and a fraction digit ("0.25", "-0.5"); the zero is not the NUL, so the unit
  // after it is within the text.
  if (*p == Unit('0') && PointThenDigit(p + 1)) return ReadFraction(p + 2, 0, signs, value);
  return ReadAfterEntry(p, stateRow, 0, signs, value);
}

}  // namespace

__attribute__((aligned(64))) bool TextToNumber(const char* text, double* value) {
  return ReadNumber(text, value);
}

__attribute__((aligned(64))) bool WideTextToNumber(const WideChar* text, double* value) {
  return ReadNumber(text, value);
}

}  // namespace varok
