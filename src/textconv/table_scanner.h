// The one scan loop behind every text grammar: a state machine over the bytes of a text, driven
// by the grammar's static tables. A grammar ("machine") supplies:
//   kClasses[256]                 the class of each byte, or kNoClass
//   kRejectAction                 the action code that ends the scan with failure; every
//                                 other action code is below it
//   kStateCount                   the number of states
//   Transition TransitionFor(cls, state)
//   ScanStep Apply(action, byte, rest)   performs the action; rest is the text after the byte
//   bool Finish(state)            the end-of-text checks; true accepts
//   double value()                the result, once Finish has accepted
#ifndef VAROK_SRC_TEXTCONV_TABLE_SCANNER_H
#define VAROK_SRC_TEXTCONV_TABLE_SCANNER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "textconv/text_units.h"

namespace varok {

constexpr uint8_t kNoClass = 0xFF;

using ByteClassTable = std::array<uint8_t, 256>;

// The class table in which the characters of members[i] form class i and every other byte,
// NUL and all bytes from 0x80 up included, is in no class.
template <size_t N>
constexpr ByteClassTable MakeClassTable(const char* const (&members)[N]) {
  ByteClassTable table{};
  for (uint8_t& entry : table) entry = kNoClass;
  for (size_t cls = 0; cls < N; ++cls)
    for (const char* c = members[cls]; *c != 0; ++c)
      table[static_cast<uint8_t>(*c)] = static_cast<uint8_t>(cls);
  return table;
}

// One cell of a transition table: the action performed and the state moved to.
struct Transition {
  uint8_t action;
  uint8_t next;
};

// What an action asks of the scan: read on, end the text here (the rest was read by the action
// itself), or reject the text.
enum class ScanStep : uint8_t { kNext, kStop, kReject };

// What every machine takes from its grammar as it is: the class table, the reject action and the
// number of states.
template <typename Grammar>
struct GrammarMachine {
  static constexpr const ByteClassTable& kClasses = Grammar::kClasses;
  static constexpr uint8_t kRejectAction = Grammar::kReject;
  static constexpr unsigned kStateCount = Grammar::kStateCount;
};

// The table lookups of a grammar kept as two tables indexed by class and state, kActions and
// kNext. Machines of such grammars derive from this.
template <typename Grammar>
struct SplitTableMachine : GrammarMachine<Grammar> {
  static constexpr Transition TransitionFor(uint8_t cls, unsigned state) {
    return Transition{Grammar::kActions[cls][state], Grammar::kNext[cls][state]};
  }
};

// The table lookups of a grammar kept as one table of 16-bit cells indexed by class and state,
// kTransitions, each cell the action code in its high byte and the next state in its low byte.
// Machines of such grammars derive from this.
template <typename Grammar>
struct CombinedTableMachine : GrammarMachine<Grammar> {
  static constexpr Transition TransitionFor(uint8_t cls, unsigned state) {
    const uint16_t cell = Grammar::kTransitions[cls][state];
    return Transition{static_cast<uint8_t>(cell >> 8), static_cast<uint8_t>(cell & 0xFFu)};
  }
};

// The grammar's class and transition tables folded, at compile time, into one row of 256 entries
// per state, so that a byte costs one lookup: entry = bit (8 + action) | next state, with
// kRejectEntry for a reject cell or a byte of no class and kEndEntry for the NUL, neither of
// which has an action bit. One bit per action lets the scan tell an action from the entry
// itself, with one test each and no decoding. The reject entry is the top bit, which no action
// has (actions are 0 to 6), with next state 0: a scan that forms the next row before it tests
// the entry stays within the rows.
using FoldedEntry = uint16_t;
constexpr unsigned kMaxActionCount = 7;
constexpr FoldedEntry kEndEntry = 0;
constexpr FoldedEntry kRejectEntry = 0x8000;

constexpr FoldedEntry ActionEntryBit(unsigned action) {
  return static_cast<FoldedEntry>(1u << (8 + action));
}

template <typename Machine, unsigned kStates>
struct FoldedRows {
  std::array<std::array<FoldedEntry, 256>, kStates> rows{};
  // repeats[action]: some entry with that action comes again in the row of the state it leads
  // to, so that a run of it can be longer than one unit (a run of digits; never a separator
  // that moves to the next field).
  std::array<bool, kMaxActionCount> repeats{};

  static_assert(Machine::kRejectAction <= kMaxActionCount,
                "one bit per action below the reject bit");
  static_assert(kStates <= 0x100, "the next state fits the entry's low byte");

  constexpr FoldedRows() {
    for (unsigned state = 0; state < kStates; ++state) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        const uint8_t cls = Machine::kClasses[byte];
        FoldedEntry entry = kRejectEntry;
        if (cls != kNoClass) {
          const Transition step = Machine::TransitionFor(cls, state);
          if (step.action != Machine::kRejectAction)
            entry = static_cast<FoldedEntry>(ActionEntryBit(step.action) | step.next);
        }
        rows[state][byte] = entry;
      }
      rows[state][0] = kEndEntry;
    }
    for (unsigned state = 0; state < kStates; ++state)
      for (const FoldedEntry entry : rows[state]) {
        if (entry == kEndEntry || entry == kRejectEntry) continue;
        for (const FoldedEntry again : rows[entry & 0xFFu])
          if (again == entry)
            for (unsigned action = 0; action < kMaxActionCount; ++action)
              if (entry & ActionEntryBit(action)) repeats[action] = true;
      }
  }
};

using FoldedRow = std::array<FoldedEntry, 256>;

// The folded rows of a machine's grammar, built once at compile time; a row starts a cache line.
// ScanText reads them, and so does a reader with a scan loop of its own (the number reader).
template <typename Machine>
alignas(64) inline constexpr FoldedRows<Machine, Machine::kStateCount> kFoldedRowsOf{};

namespace scan_detail {

// Performs `kAction` on the byte at `text` and on every following byte that `row` gives `entry`
// again; `text` ends past the last byte read. With the action known at compile time, the loop
// holds only that action's work, the next lookup and the exit test, and an action whose runs
// are one unit long has no loop at all. Each unit is read once; when the run ends with kNext,
// `following` is the entry of the unit after it, in `row`, which is the row of the state the
// run leads to, so the scan goes on from it without a second lookup.
template <uint8_t kAction, typename Machine, typename Unit>
inline ScanStep RunOf(Machine& machine, const Unit*& text, const FoldedRow& row, FoldedEntry entry,
                      FoldedEntry& following) {
  constexpr bool kRepeats = kFoldedRowsOf<Machine>.repeats[kAction];
  Unit unit = *text;
  do {
    const ScanStep step = machine.Apply(kAction, NarrowUnit(unit), text + 1);
    ++text;
    if (step != ScanStep::kNext) return step;
    unit = *text;
    following = row[NarrowUnit(unit)];
  } while (kRepeats && following == entry);
  return ScanStep::kNext;
}

// RunOf for the action whose bit `entry` has, chosen by a chain of bit tests, not through a
// table of jumps; action 1 is tested first and action 0 last (in every grammar here action 0
// does nothing and 1 reads a digit, the commonest). Answers false for an entry with no action
// bit (the end of the text or a reject), leaving `step` alone.
template <typename Machine, typename Unit, size_t... kOrder>
inline bool RunOfEntry(FoldedEntry entry, Machine& machine, const Unit*& text,
                       const FoldedRow* rows, ScanStep& step, FoldedEntry& following,
                       std::index_sequence<kOrder...>) {
  constexpr size_t kCount = sizeof...(kOrder);
  return ((entry & ActionEntryBit((kOrder + 1) % kCount)
               ? (step = RunOf<static_cast<uint8_t>((kOrder + 1) % kCount)>(
                      machine, text, rows[entry & 0xFFu], entry, following),
                  true)
               : false) ||
          ...);
}

}  // namespace scan_detail

// Runs `machine` over the NUL-terminated `text` from state 0 and answers Finish on the final
// state. Texts of any length are read whole, once; nothing is allocated.
//
// Each byte costs one lookup in the folded rows. After a byte's action, the bytes that give the
// same entry from the state it led to (a run of digits, of blanks) are read by an inner loop
// that does that one action and whose only branch is its exit, and whose lookups do not wait on
// the state: a byte-at-a-time scan makes every lookup wait for the one before it.
// Always inline, into the one reader function that runs each machine: there the machine is a
// local whose fields stay in registers, where a call would keep them in memory behind `machine`
// and store them again at every unit.
template <typename Machine, typename Unit>
[[gnu::always_inline]] inline bool ScanText(Machine& machine, const Unit* text) {
  static_assert(Machine::kClasses[kNonAsciiByte] == kNoClass, "non-ASCII units must reject");
  static_assert(Machine::kClasses[0] == kNoClass,
                "NUL is in no class, so its folded entry is free for the end");
  const FoldedRows<Machine, Machine::kStateCount>& kFolded = kFoldedRowsOf<Machine>;
  unsigned state = 0;
  FoldedEntry entry = kFolded.rows[0][NarrowUnit(*text)];
  for (;;) {
    ScanStep step = ScanStep::kNext;
    FoldedEntry following = kEndEntry;
    if (!scan_detail::RunOfEntry(entry, machine, text, kFolded.rows.data(), step, following,
                                 std::make_index_sequence<Machine::kRejectAction>())) {
      if (entry == kEndEntry) break;
      return false;  // reject
    }
    state = entry & 0xFFu;
    if (step == ScanStep::kReject) return false;
    if (step == ScanStep::kStop) break;
    entry = following;  // the entry of the next unit in the row of `state`
  }
  return machine.Finish(state);
}

// Runs a fresh Machine over `text`; when it accepts, stores its value() in *result. A rejected
// text leaves *result as it was. A text whose first unit the first state rejects (every word, for
// the time grammars) is answered before the machine is set up, as the scan would answer it.
template <typename Machine, typename Unit>
bool ScanValue(const Unit* text, double* result) {
  if (kFoldedRowsOf<Machine>.rows[0][NarrowUnit(*text)] == kRejectEntry) return false;
  Machine machine;
  if (!ScanText(machine, text)) return false;
  *result = machine.value();
  return true;
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TABLE_SCANNER_H
