// Fuzzes the format registry and the format check: a script that builds table values of any
// shape (odd headers, records that are no sequences, names maps that disagree with the headers),
// changes them in place, registers them with VDTAddFormat, checks them with VDTCheckFormat, and
// counts users up and down with VDTStartFormats / VDTClearFormats.
//
// Oracle: a model of the registry (case-folded name -> a VarData copy of the prototype, a
// snapshot of its names, the acceptEmpty flag; and the start count) and a second reading of the
// check written here as a plain walk over the guts' own interfaces, with the names taken from a
// std::map model of every names handle. Every check must agree with the model, keep no reference
// and leave no block behind. When the script ends every registered name and every slot is
// checked once more, the registry is emptied, after which every check answers false, and once
// every value is released the allocation seam holds no block more than before: every guts,
// names body and registry node freed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frame/testing_hooks.h"
#include "model_check.h"
#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/named_value.h"
#include "varok/vardata.h"

namespace varok {
namespace {

constexpr uint16_t KindRaw = GutsFlag | 8;
constexpr uint16_t KindCell = GutsFlag | 9;
constexpr size_t kPoolSize = 4;
constexpr uint32_t kHighestIndex = 6;  // elements and records beyond this add nothing new

// Stops the run with a message; libFuzzer keeps the input that got here.
using varok_fuzz::Expect;
using varok_fuzz::Fail;

// Names come from a few letters in both cases, so that names collide ignoring case.
std::string FuzzedName(FuzzedDataProvider& input) {
  static const char kLetters[] = "aAbB_";
  std::string name;
  for (size_t length = input.ConsumeIntegralInRange<size_t>(0, 3); length > 0; --length)
    name += kLetters[input.ConsumeIntegralInRange<size_t>(0, sizeof kLetters - 2)];
  return name;
}

// The key under which the model keeps a name: names compare without regard to ASCII case.
std::string Folded(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

using NamesModel = std::map<std::string, int32_t>;  // folded name -> index; the first insert holds

int32_t Lookup(const NamesModel& names, const std::string& name) {
  const NamesModel::const_iterator found = names.find(Folded(name));
  return found == names.end() ? -1 : found->second;
}

// --- a second reading of tables, straight through the guts' interfaces ----------------------

uint32_t SizeOf(const VarData& value) {
  IVarDataGuts* guts = value.Guts();
  if (!guts) return 0;
  switch (value.Kind()) {
    case KindAnsi: return static_cast<IVarDataAnsi*>(guts)->Length();
    case KindUnicode: return static_cast<IVarDataUnicode*>(guts)->Length();
    case KindSequence: return static_cast<IVarDataSequence*>(guts)->Count();
    default: return 0;
  }
}

VarData ElementOf(const VarData& value, uint32_t i) {
  if (value.Kind() != KindSequence || !value.Guts()) return VarData::Missing();
  return static_cast<IVarDataSequence*>(value.Guts())->GetAt(i);
}

// The text of a KindAnsi value, or the empty text for anything else.
std::string TextOf(const VarData& value) {
  if (value.Kind() != KindAnsi || !value.Guts()) return std::string();
  return static_cast<IVarDataAnsi*>(value.Guts())->Text();
}

uint32_t RecordsOf(const VarData& table) {
  const uint32_t size = SizeOf(table);
  return size == 0 ? 0 : size - 1;
}

std::string FormatNameOf(const VarData& table) { return TextOf(ElementOf(ElementOf(table, 0), 0)); }

std::vector<std::string> MemberNamesOf(const VarData& table) {
  const VarData header = ElementOf(table, 0);
  std::vector<std::string> names;
  for (uint32_t i = 1; i < SizeOf(header); ++i) names.push_back(TextOf(ElementOf(header, i)));
  return names;
}

// The kind of member m in record r; the index arithmetic is unsigned, as in the table layout.
uint16_t MemberKind(const VarData& table, uint32_t r, uint32_t m) {
  return ElementOf(ElementOf(table, r + 1), m + 1).Kind();
}

// --- the model of the registry ----------------------------------------------------------------

struct EntryModel {
  VarData prototype;  // shares the registered value's guts, as the registry's entry does
  NamesModel names;   // what the names handle held when the format was registered
  bool acceptEmpty = false;
};

struct RegistryModel {
  int32_t startCount = 0;
  std::map<std::string, EntryModel> entries;  // by folded name
};

struct Slot {
  NamedValue named;
  NamesModel names;
};

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && Folded(a) == Folded(b);
}

bool ModelConforms(const RegistryModel& registry, const std::string& name, const Slot& slot) {
  if (!SameName(FormatNameOf(slot.named.value), name)) return false;
  const auto found = registry.entries.find(Folded(name));
  if (found == registry.entries.end()) return false;
  const EntryModel& entry = found->second;
  if (entry.acceptEmpty && RecordsOf(slot.named.value) == 0) return true;
  for (const std::string& member : MemberNamesOf(entry.prototype)) {
    const int32_t valueIndex = Lookup(slot.names, member);
    const int32_t formatIndex = Lookup(entry.names, member);
    if (valueIndex == -1 || formatIndex == -1) return false;
    for (uint32_t r = 0; r < RecordsOf(entry.prototype); ++r) {
      const uint16_t expected = MemberKind(entry.prototype, r, static_cast<uint32_t>(formatIndex));
      if (expected != KindMissing &&
          MemberKind(slot.named.value, r, static_cast<uint32_t>(valueIndex)) != expected)
        return false;
    }
  }
  return true;
}

// --- building values from the input -----------------------------------------------------------

VarData Ansi(const std::string& text) {
  return VarData::Adopt(KindAnsi, NewAnsiGuts(text.c_str()));
}

VarData NewSequence() {
  VarData sequence = VarData::Adopt(KindSequence, NewVectorGuts());
  Expect(sequence.Guts() != nullptr, "NewVectorGuts");
  return sequence;
}

void Store(const VarData& sequence, uint32_t index, const VarData& element) {
  static_cast<IVarDataSequence*>(sequence.Guts())->SetAt(index, element);
}

// A member value, a header element or a record: any kind the check may meet, including values
// whose guts pointer is null and sequences nested `depth` deep.
VarData FuzzedValue(FuzzedDataProvider& input, int depth) {
  switch (input.ConsumeIntegralInRange(0, depth > 0 ? 11 : 9)) {
    case 0: return VarData::Missing();
    case 1: return VarData::Bool(input.ConsumeBool());
    case 2: return VarData::Double(input.ConsumeFloatingPoint<double>());
    case 3: return VarData::Time(input.ConsumeIntegral<uint64_t>());
    case 4:
    case 5: return Ansi(FuzzedName(input));
    case 6: {
      const std::string text = FuzzedName(input);
      std::basic_string<WideChar> wide(text.begin(), text.end());
      return VarData::Adopt(KindUnicode, NewUnicodeGuts(wide.c_str()));
    }
    case 7: {
      const std::string bytes = input.ConsumeRandomLengthString(4);
      return VarData::Adopt(KindRaw, NewRawGuts(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    case 8: {
      VarData held = VarData::Double(1);
      return VarData::Adopt(KindCell, NewCellGuts(1, 2, &held));
    }
    case 9: return VarData::Adopt(input.ConsumeBool() ? KindAnsi : KindSequence, nullptr);
    default: {
      VarData sequence = NewSequence();
      for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n)
        Store(sequence, input.ConsumeIntegralInRange<uint32_t>(0, kHighestIndex),
              FuzzedValue(input, depth - 1));
      return sequence;
    }
  }
}

void InsertName(Slot& slot, const std::string& name, int32_t index) {
  const AString key(name.c_str());
  SIMapInsert(slot.named.names, &key, index);
  slot.names.emplace(Folded(name), index);
}

// A table in the usual shape, usually: a header of a format name and member names, records of
// member values, and a names map that mostly agrees with the header.
void BuildTable(FuzzedDataProvider& input, Slot& slot) {
  slot = Slot();
  if (input.ConsumeIntegralInRange(0, 7) == 0) {  // no table at all
    slot.named.value = FuzzedValue(input, 1);
    return;
  }
  const VarData header = NewSequence();
  Store(header, 0,
        input.ConsumeIntegralInRange(0, 7) == 0 ? FuzzedValue(input, 0) : Ansi(FuzzedName(input)));
  const uint32_t members = input.ConsumeIntegralInRange<uint32_t>(0, 4);
  for (uint32_t m = 0; m < members; ++m) {
    const std::string name = FuzzedName(input);
    Store(header, m + 1,
          input.ConsumeIntegralInRange(0, 7) == 0 ? FuzzedValue(input, 0) : Ansi(name));
    // Mostly the member's own index; sometimes another one, -1, or none at all.
    switch (input.ConsumeIntegralInRange(0, 7)) {
      case 0: break;
      case 1: InsertName(slot, name, input.ConsumeIntegralInRange<int32_t>(-3, 5)); break;
      default: InsertName(slot, name, static_cast<int32_t>(m)); break;
    }
  }
  slot.named.value = NewSequence();
  Store(slot.named.value, 0, header);
  const uint32_t records = input.ConsumeIntegralInRange<uint32_t>(0, 3);
  for (uint32_t r = 0; r < records; ++r) {
    if (input.ConsumeIntegralInRange(0, 7) == 0) {
      Store(slot.named.value, r + 1, FuzzedValue(input, 1));
      continue;
    }
    const VarData record = NewSequence();
    for (uint32_t m = 0; m <= members; ++m)
      if (input.ConsumeIntegralInRange(0, 3) != 0) Store(record, m + 1, FuzzedValue(input, 1));
    Store(slot.named.value, r + 1, record);
  }
}

// A sequence inside a slot's value that a script may change: the value itself, its header or a
// record (all possibly shared with registered prototypes and with other slots), or none.
VarData ChangeableSequence(FuzzedDataProvider& input, const Slot& slot) {
  const VarData& table = slot.named.value;
  const VarData part =
      input.ConsumeBool()
          ? table
          : ElementOf(table, input.ConsumeIntegralInRange<uint32_t>(0, kHighestIndex));
  return part.Kind() == KindSequence && part.Guts() ? part : VarData::Missing();
}

uint32_t RefCountOf(const VarData& value) {
  IVarDataGuts* guts = value.Guts();
  if (!guts) return 0;
  guts->AddRef();
  return guts->Release();
}

void Check(RegistryModel& registry, const std::string& name, Slot& slot) {
  const uint32_t references = RefCountOf(slot.named.value);
  const int64_t live = vrk_testing_LiveBlocks();
  const bool conforms = VDTCheckFormat(name.c_str(), &slot.named);
  Expect(conforms == ModelConforms(registry, name, slot), "VDTCheckFormat");
  Expect(RefCountOf(slot.named.value) == references, "the check keeps no reference");
  Expect(vrk_testing_LiveBlocks() == live, "the check leaves no block behind");
}

void RunScript(FuzzedDataProvider& input, RegistryModel& registry, Slot (&slots)[kPoolSize]) {
  while (input.remaining_bytes() > 0) {
    Slot& slot = slots[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
    switch (input.ConsumeIntegralInRange(0, 11)) {
      case 0:
      case 1: BuildTable(input, slot); break;
      case 2: {  // register; only the low byte of the flag counts
        const int32_t flag = input.ConsumeIntegral<int32_t>();
        VDTAddFormat(&slot.named, flag);
        EntryModel& entry = registry.entries[Folded(FormatNameOf(slot.named.value))];
        entry.prototype = slot.named.value;
        entry.names = slot.names;
        entry.acceptEmpty = static_cast<uint8_t>(flag) != 0;
        break;
      }
      case 3:
      case 4: Check(registry, FormatNameOf(slot.named.value), slot); break;
      case 5: Check(registry, FuzzedName(input), slot); break;
      case 6: {  // change a sequence in place: a registered prototype sharing it sees the change
        const VarData sequence = ChangeableSequence(input, slot);
        if (sequence.Kind() == KindSequence)
          Store(sequence, input.ConsumeIntegralInRange<uint32_t>(0, kHighestIndex),
                FuzzedValue(input, 1));
        break;
      }
      case 7: {  // a name added through the slot's handle reaches no registered format
        const std::string name = FuzzedName(input);
        InsertName(slot, name, input.ConsumeIntegralInRange<int32_t>(-3, 5));
        break;
      }
      case 8: VDTStartFormats(), ++registry.startCount; break;
      case 9:
        VDTClearFormats();
        // A clear without a start changes nothing; the last user's clear empties the registry.
        if (registry.startCount > 0 && --registry.startCount == 0) registry.entries.clear();
        break;
      case 10: {  // copy: the value shares its guts, the names are a copy of the handle
        Slot& target = slots[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
        target.named = slot.named;
        target.names = slot.names;
        break;
      }
      case 11: slot = Slot(); break;
    }
  }
  // Every registered name against a slot (the slots in turn) and every slot against its own
  // table's name: each entry and each value is checked once, not every pair, so that the end of
  // a script costs as much as its length. Then the registry is emptied whatever the count.
  size_t turn = 0;
  for (const auto& entry : registry.entries)
    Check(registry, entry.first, slots[turn++ % kPoolSize]);
  for (Slot& each : slots) Check(registry, FormatNameOf(each.named.value), each);
  if (registry.startCount == 0) VDTStartFormats(), ++registry.startCount;
  for (; registry.startCount > 0; --registry.startCount) VDTClearFormats();
  registry.entries.clear();
  for (Slot& each : slots) Check(registry, FormatNameOf(each.named.value), each);
}

}  // namespace
}  // namespace varok

namespace varok {
namespace {
void RunFormatScript(FuzzedDataProvider& input) {
  RegistryModel registry;
  Slot slots[kPoolSize];
  RunScript(input, registry, slots);
}
}  // namespace
}  // namespace varok

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varok_fuzz::RunLeakChecked(
      data, size, &varok::RunFormatScript,
      "blocks left live after the registry was emptied and every value released");
}
