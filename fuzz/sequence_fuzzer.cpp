// Fuzzes sequences: a script of NewVectorGuts, SetAt, GetAt, Clone, Compare, Count, ToBool and
// ToDouble over a few sequences that nest each other and hold doubles, raw blocks and cells.
// Oracle: a model in which a sequence is a shared vector of model values (sharing follows the
// guts: storing a sequence into another stores a reference, Clone copies one level deep). Every
// answer is checked against the model, and when the script ends and every value is released, the
// allocation seam must hold no block more than before: every guts freed.
//
// Cost: each operation's checks look one level deep, and the end of the script checks every
// sequence once, however often it is shared, so a script costs time in proportion to its length.
// A sequence holds only sequences made before it, so no cycle can form and none has to be looked
// for; and a script stores at most kMostNestedStores references to sequences, since each one can
// double the paths that a comparison of two nested sequences walks.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/testing_hooks.h"
#include "model_check.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

constexpr uint16_t KindRaw = GutsFlag | 8;
constexpr uint16_t KindCell = GutsFlag | 9;
constexpr size_t kPoolSize = 6;
constexpr uint32_t kHighestIndex = 40;  // growth far beyond this only costs memory
constexpr int kMostNestedStores = 16;

// Stops the run with a message; libFuzzer keeps the input that got here.
using varok_fuzz::Expect;
using varok_fuzz::Fail;

struct Node;
// What the model knows of a value.
struct Model {
  uint16_t kind = KindMissing;
  double number = 0;
  std::string bytes;                // raw
  uint16_t labelA = 0, labelB = 0;  // cell
  std::shared_ptr<Model> held;      // cell
  std::shared_ptr<Node> sequence;   // sequence, shared like the guts
};
struct Node {
  std::vector<Model> elements;
  IVarDataSequence* guts = nullptr;  // the real sequence this node stands for (not owned)
  uint32_t serial = 0;               // the order of making: a node holds only lower serials
  bool checkedThrough = false;       // by the check at the end of the script
};

IVarDataSequence* SequenceOf(const VarData& value) {
  return static_cast<IVarDataSequence*>(value.Guts());
}

int32_t Sign(int32_t n) { return (n > 0) - (n < 0); }

int32_t CompareModels(const Model& a, const Model& b);

int32_t CompareSequences(const Node& a, const Node& b) {
  size_t common = a.elements.size() < b.elements.size() ? a.elements.size() : b.elements.size();
  for (size_t i = 0; i < common; ++i)
    if (int32_t order = CompareModels(a.elements[i], b.elements[i])) return order;
  const Node& longer = a.elements.size() > b.elements.size() ? a : b;
  for (size_t i = common; i < longer.elements.size(); ++i)
    if (longer.elements[i].kind != KindMissing) return &longer == &a ? 1 : -1;
  return 0;
}

// The sign of the library's comparison, worked out from the model.
int32_t CompareModels(const Model& a, const Model& b) {
  if (a.kind != b.kind) return Sign(int32_t{a.kind} - int32_t{b.kind});
  switch (a.kind) {
    case KindMissing: return 0;
    case KindDouble: {
      double difference = a.number - b.number;
      return difference > 0 ? 1 : difference == 0 ? 0 : -1;
    }
    case KindRaw: {
      size_t common = a.bytes.size() < b.bytes.size() ? a.bytes.size() : b.bytes.size();
      int order = std::memcmp(a.bytes.data(), b.bytes.data(), common);
      if (order) return order < 0 ? -1 : 1;
      return a.bytes.size() == b.bytes.size() ? 0 : a.bytes.size() < b.bytes.size() ? -1 : 1;
    }
    case KindCell: return CompareModels(*a.held, *b.held);
    default: return CompareSequences(*a.sequence, *b.sequence);
  }
}

bool ModelToBool(const Model& m) {
  switch (m.kind) {
    case KindDouble: return m.number != 0 && m.number == m.number;
    case KindRaw: return true;
    case KindCell: return ModelToBool(*m.held);
    case KindSequence: return !m.sequence->elements.empty() && ModelToBool(m.sequence->elements[0]);
    default: return false;
  }
}

double ModelToDouble(const Model& m) {
  switch (m.kind) {
    case KindDouble: return m.number;
    case KindCell: return ModelToDouble(*m.held);
    case KindSequence:
      return m.sequence->elements.empty() ? 0.0 : ModelToDouble(m.sequence->elements[0]);
    default: return 0.0;
  }
}

bool SameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// The sequence a value refers to at its top, through its cells: null for none.
const Node* SequenceWithin(const Model& m) {
  if (m.kind == KindCell) return SequenceWithin(*m.held);
  return m.kind == KindSequence ? m.sequence.get() : nullptr;
}

// How far a check goes into a sequence.
enum class Depth {
  kOneLevel,  // its elements, of which nested sequences by identity and count
  kIdentity,  // identity and count only
  kThrough,   // all the way down, each sequence once (Node::checkedThrough)
};

// The real value must be what the model says, as far as `depth` goes.
void Check(const VarData& real, const Model& m, Depth depth = Depth::kOneLevel) {
  Expect(real.Kind() == m.kind, "kind");
  switch (m.kind) {
    case KindDouble: Expect(SameDouble(real.payload.number, m.number), "double"); break;
    case KindRaw: {
      const uint8_t* bytes;
      uint32_t length;
      Expect(static_cast<IVarDataRaw*>(real.Guts())->GetBytes(&bytes, &length), "GetBytes");
      Expect(length == m.bytes.size() && std::memcmp(bytes, m.bytes.data(), length) == 0,
             "raw bytes");
      break;
    }
    case KindCell: {
      uint16_t a, b;
      VarData held;
      static_cast<IVarDataCell*>(real.Guts())->GetCell(&a, &b, &held);
      Expect(a == m.labelA && b == m.labelB, "cell labels");
      Check(held, *m.held, depth);
      break;
    }
    case KindSequence: {
      IVarDataSequence* sequence = SequenceOf(real);
      Expect(sequence == m.sequence->guts, "the same sequence object");
      Expect(sequence->Count() == m.sequence->elements.size(), "Count");
      if (depth == Depth::kIdentity) break;
      if (depth == Depth::kThrough) {
        if (m.sequence->checkedThrough) break;
        m.sequence->checkedThrough = true;
      }
      const Depth inner = depth == Depth::kThrough ? Depth::kThrough : Depth::kIdentity;
      for (uint32_t i = 0; i < sequence->Count(); ++i)
        Check(sequence->GetAt(i), m.sequence->elements[i], inner);
      break;
    }
    default: break;
  }
}

struct Slot {
  VarData value;  // a KindSequence value, or KindEmpty while the slot is free
  Model model;
};

// What a script has made so far.
struct Script {
  uint32_t sequencesMade = 0;
  int nestedStores = 0;
};

VarData NewSequence(Script& script, Model& model) {
  VarData value = VarData::Adopt(KindSequence, NewVectorGuts());
  Expect(value.Guts() != nullptr, "NewVectorGuts");
  model = Model();
  model.kind = KindSequence;
  model.sequence = std::make_shared<Node>();
  model.sequence->guts = SequenceOf(value);
  model.sequence->serial = ++script.sequencesMade;
  return value;
}

// A value to store, made from the input, with its model. Cells nest at most `depth` deep.
VarData MakeValue(FuzzedDataProvider& input, Slot* slots, Model& model, int depth = 3) {
  model = Model();
  switch (input.ConsumeIntegralInRange(0, depth > 0 ? 5 : 2)) {
    case 0: model.kind = KindMissing; return VarData::Missing();
    case 1:
      model.kind = KindDouble;
      model.number = input.ConsumeFloatingPoint<double>();
      return VarData::Double(model.number);
    case 2: {
      model.kind = KindRaw;
      model.bytes = input.ConsumeRandomLengthString(16);
      return VarData::Adopt(
          KindRaw, NewRawGuts(model.bytes.data(), static_cast<uint32_t>(model.bytes.size())));
    }
    case 3: {  // a cell around another made value
      Model held;
      VarData inner = MakeValue(input, slots, held, depth - 1);
      int32_t a = input.ConsumeIntegral<int32_t>(), b = input.ConsumeIntegral<int32_t>();
      model.kind = KindCell;
      model.labelA = static_cast<uint16_t>(a);
      model.labelB = static_cast<uint16_t>(b);
      model.held = std::make_shared<Model>(held);
      return VarData::Adopt(KindCell, NewCellGuts(a, b, &inner));
    }
    case 4:
    case 5: {  // one of the sequences, or an element of one
      Slot& slot = slots[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
      if (slot.value.Kind() != KindSequence) return VarData::Missing();
      if (input.ConsumeBool()) {
        model = slot.model;
        return slot.value;
      }
      uint32_t index = input.ConsumeIntegralInRange<uint32_t>(0, kHighestIndex);
      const std::vector<Model>& elements = slot.model.sequence->elements;
      model = index < elements.size() ? elements[index] : Model();
      return SequenceOf(slot.value)->GetAt(index);
    }
  }
  return VarData::Missing();
}

void RunScript(FuzzedDataProvider& input) {
  Script script;
  Slot slots[kPoolSize];
  for (size_t i = 0; i < 2; ++i) slots[i].value = NewSequence(script, slots[i].model);
  while (input.remaining_bytes() > 0) {
    Slot& slot = slots[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
    const uint8_t operation = input.ConsumeIntegralInRange(0, 7);
    if (slot.value.Kind() != KindSequence) {
      slot.value = NewSequence(script, slot.model);
      continue;
    }
    IVarDataSequence* sequence = SequenceOf(slot.value);
    Node& node = *slot.model.sequence;
    switch (operation) {
      case 0:
      case 1: {  // SetAt, the most frequent
        uint32_t index = input.ConsumeIntegralInRange<uint32_t>(0, kHighestIndex);
        Model model;
        VarData value = MakeValue(input, slots, model);
        // A sequence takes only sequences made before it, so every sequence holds older ones
        // only and no cycle (which would keep itself alive: the caller's error) can form.
        if (const Node* within = SequenceWithin(model)) {
          if (within->serial >= node.serial || script.nestedStores == kMostNestedStores) break;
          ++script.nestedStores;
        }
        sequence->SetAt(index, value);
        if (index < node.elements.size())
          node.elements[index] = model;
        else if (model.kind != KindMissing) {
          node.elements.resize(index + 1);
          node.elements[index] = model;
        }
        break;
      }
      case 2: {  // GetAt, in and out of range
        uint32_t index = input.ConsumeIntegralInRange<uint32_t>(0, kHighestIndex + 2);
        Check(sequence->GetAt(index),
              index < node.elements.size() ? node.elements[index] : Model());
        break;
      }
      case 3: {  // Clone into another slot: one level deep, elements shared
        Slot& target = slots[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
        VarData clone = VarData::Adopt(KindSequence, sequence->Clone());
        Expect(clone.Guts() != nullptr, "Clone");
        Model model;
        model.kind = KindSequence;
        model.sequence = std::make_shared<Node>(node);
        model.sequence->guts = SequenceOf(clone);
        model.sequence->serial = ++script.sequencesMade;
        target.value = clone;
        target.model = model;
        break;
      }
      case 4: {  // Compare with another sequence, both ways
        Slot& other = slots[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
        if (other.value.Kind() != KindSequence) break;
        Expect(Sign(slot.value.Compare(other.value)) == CompareModels(slot.model, other.model),
               "Compare");
        Expect(Sign(other.value.Compare(slot.value)) == CompareModels(other.model, slot.model),
               "Compare back");
        break;
      }
      case 5:
        Expect(slot.value.ToBool() == ModelToBool(slot.model), "ToBool");
        Expect(SameDouble(slot.value.ToDouble(), ModelToDouble(slot.model)), "ToDouble");
        break;
      case 6: Check(slot.value, slot.model); break;
      case 7:  // let go of this slot's value
        slot.value = VarData();
        slot.model = Model();
        break;
    }
  }
  for (Slot& slot : slots)
    if (slot.value.Kind() == KindSequence) Check(slot.value, slot.model, Depth::kThrough);
}

}  // namespace
}  // namespace varok

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varok_fuzz::RunLeakChecked(data, size, &varok::RunScript,
                                    "blocks left live after every value was released");
}
