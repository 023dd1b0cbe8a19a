// Sequences: appending with SetAt to 1,000 and 100,000 elements against
// std::vector<VarData>::push_back without reserve, for doubles and for values that hold guts (one
// count change each way); and GetAt against indexing a std::vector. Times are per element.
#include <memory>
#include <vector>

#include "support/paired_benchmark.h"
#include "support/vector_behind_slots.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// A value that holds guts. Every guts class counts the same way, which is all that appending
// costs here.
VarData TextValue() { return VarData::Adopt(GutsFlag | 8, NewRawGuts("x", 1)); }

// Builds `count` sequences of `size` elements from `element(i)`.
template <class Element>
void AppendToSequences(uint32_t size, uint64_t count, Element element) {
  for (uint64_t done = 0; done < count; ++done) {
    IVarDataSequence* sequence = NewVectorGuts();
    for (uint32_t i = 0; i < size; ++i) sequence->SetAt(i, element(i));
    Keep(sequence);
    sequence->Release();
  }
}

template <class Element>
void PushToVectors(uint32_t size, uint64_t count, Element element) {
  for (uint64_t done = 0; done < count; ++done) {
    std::vector<VarData> vector;
    for (uint32_t i = 0; i < size; ++i) vector.push_back(element(i));
    Keep(vector.data());
  }
}

template <class Element>
void AppendThroughSlot(uint32_t size, uint64_t count, Element element) {
  for (uint64_t done = 0; done < count; ++done) {
    std::unique_ptr<SequenceSlots> vector(NewVectorBehindSlots());
    for (uint32_t i = 0; i < size; ++i) vector->Append(element(i));
    Keep(vector);
  }
}

std::vector<Alternative> AppendDoubles(uint32_t size) {
  auto number = [](uint32_t i) { return VarData::Double(i); };
  return {
      {"varok", [=](unsigned, uint64_t n) { AppendToSequences(size, n, number); }},
      {"vector_push_back", [=](unsigned, uint64_t n) { PushToVectors(size, n, number); }},
      {"vector_behind_slots", [=](unsigned, uint64_t n) { AppendThroughSlot(size, n, number); }},
  };
}

// The caller's value is passed on as a copy each time, as a caller that keeps it would.
std::vector<Alternative> AppendStrings(uint32_t size) {
  auto source = std::make_shared<VarData>(TextValue());
  auto element = [source](uint32_t) -> const VarData& { return *source; };
  return {
      {"varok", [=](unsigned, uint64_t n) { AppendToSequences(size, n, element); }},
      {"vector_push_back", [=](unsigned, uint64_t n) { PushToVectors(size, n, element); }},
      {"vector_behind_slots", [=](unsigned, uint64_t n) { AppendThroughSlot(size, n, element); }},
  };
}

// Reads every element of a sequence of doubles in turn; each read hands out a copy.
std::vector<Alternative> GetAt(uint32_t size) {
  struct Three {
    IVarDataSequence* sequence = NewVectorGuts();
    std::vector<VarData> vector;
    std::unique_ptr<SequenceSlots> slots{NewVectorBehindSlots()};
    ~Three() { sequence->Release(); }
  };
  auto all = std::make_shared<Three>();
  for (uint32_t i = 0; i < size; ++i) {
    all->sequence->SetAt(i, VarData::Double(i));
    all->vector.push_back(VarData::Double(i));
    all->slots->Append(VarData::Double(i));
  }
  return {
      {"varok",
       [=](unsigned, uint64_t n) {
         Cycle(size, n, [&](size_t i) {
           VarData element = all->sequence->GetAt(static_cast<uint32_t>(i));
           Keep(element);
         });
       }},
      {"vector_index",
       [=](unsigned, uint64_t n) {
         Cycle(size, n, [&](size_t i) {
           VarData element = all->vector[i];
           Keep(element);
         });
       }},
      {"vector_behind_slots",
       [=](unsigned, uint64_t n) {
         Cycle(size, n, [&](size_t i) {
           VarData element = all->slots->At(static_cast<uint32_t>(i));
           Keep(element);
         });
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  for (uint32_t size : {1000u, 100000u}) {
    std::string suffix = std::to_string(size);
    RegisterPaired(
        "sequences/append_doubles/" + suffix, [size] { return AppendDoubles(size); }, 1, size);
    RegisterPaired(
        "sequences/append_strings/" + suffix, [size] { return AppendStrings(size); }, 1, size);
  }
  RegisterPaired("sequences/get_at/1000", [] { return GetAt(1000); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
