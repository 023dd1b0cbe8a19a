// The one scan loop behind every text grammar: a state machine over the bytes of a text, driven
// by the grammar's static tables. A grammar ("machine") supplies:
//   kClasses[256]                 the class of each byte, or kNoClass
//   kRejectAction                 the action code that ends the scan with failure
//   Transition TransitionFor(cls, state)
//   ScanStep Apply(action, byte, rest)   performs the action; rest is the text after the byte
//   bool Finish(state)            the end-of-text checks; true accepts
//   double value()                the result, once Finish has accepted
#ifndef VAROK_SRC_TEXTCONV_TABLE_SCANNER_H
#define VAROK_SRC_TEXTCONV_TABLE_SCANNER_H

#include <array>
#include <cstddef>
#include <cstdint>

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

// The table lookups of a grammar kept as two tables indexed by class and state, kActions and
// kNext, with the reject action kReject. Machines of such grammars derive from this.
template <typename Grammar>
struct SplitTableMachine {
  static constexpr const ByteClassTable& kClasses = Grammar::kClasses;
  static constexpr uint8_t kRejectAction = Grammar::kReject;

  static Transition TransitionFor(uint8_t cls, unsigned state) {
    return Transition{Grammar::kActions[cls][state], Grammar::kNext[cls][state]};
  }
};

// Runs `machine` over the NUL-terminated `text` from state 0 and answers Finish on the final
// state. Texts of any length are read whole, one byte at a time; nothing is allocated.
template <typename Machine, typename Unit>
bool ScanText(Machine& machine, const Unit* text) {
  static_assert(Machine::kClasses[kNonAsciiByte] == kNoClass, "non-ASCII units must reject");
  unsigned state = 0;
  for (; *text != 0; ++text) {
    const uint8_t byte = NarrowUnit(*text);
    const uint8_t cls = Machine::kClasses[byte];
    if (cls == kNoClass) return false;
    const Transition step = Machine::TransitionFor(cls, state);
    if (step.action == Machine::kRejectAction) return false;
    state = step.next;
    const ScanStep next = machine.Apply(step.action, byte, text + 1);
    if (next == ScanStep::kReject) return false;
    if (next == ScanStep::kStop) break;
  }
  return machine.Finish(state);
}

// Runs a fresh Machine over `text`; when it accepts, stores its value() in *result. A rejected
// text leaves *result as it was.
template <typename Machine, typename Unit>
bool ScanValue(const Unit* text, double* result) {
  Machine machine;
  if (!ScanText(machine, text)) return false;
  *result = machine.value();
  return true;
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_TABLE_SCANNER_H
