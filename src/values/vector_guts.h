// VectorGuts: the guts of a sequence value, a growable list of VarData elements indexed from 0.
// The only guts class that changes after construction, and only through SetAt (besides what
// `ownGuts_` remembers for readers). Not locked: SetAt must not run while another thread uses the
// same sequence.
//
// Storage invariant: elements [0, count) live in one contiguous seam block of `capacity`
// elements; each owns one reference to its guts, if any. Growth by k elements allocates
// count + max(count, k), so one-at-a-time growth gives capacities 1, 2, 4, 8...; capacity never
// shrinks. A sequence without elements may have no block at all.
//
// `ownGuts_` remembers whether every element's guts, if any, are the library's own, once a reader
// has asked (HoldsOnlyOwnGuts): every store forgets it, so that storing costs no look at the
// stored guts, and a table that is checked again and again is looked through once.
#ifndef VAROK_SRC_VALUES_VECTOR_GUTS_H
#define VAROK_SRC_VALUES_VECTOR_GUTS_H

#include <atomic>
#include <cstdint>

#include "values/guts_object.h"
#include "varok/sequence_slots.h"
#include "varok/vardata.h"

namespace varok {

// The fields of a VectorGuts, after its count.
struct VectorHead {
  VarData* elements_ = nullptr;  // owned seam block of capacity_ slots, count_ of them live
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  // What HoldsOnlyOwnGuts last found, or kNotKnown since the last store. Atomic: readers on
  // several threads may each find the answer and store it (the same answer) at once.
  static constexpr uint8_t kNotKnown = 0, kOnlyOwn = 1, kSomeForeign = 2;
  mutable std::atomic<uint8_t> ownGuts_{kNotKnown};
};

class VectorGuts final
    : public SequenceSlots<
          VectorGuts, GutsObject<VectorGuts, IVarDataSequence, NoSecondInterface, VectorHead>> {
 public:
  static constexpr char kClassName[] = "VectorGuts";  // in the messages of checked builds
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}, {&IID_IVarDataSequence, false}};

  // A new empty sequence without storage (count 1, owned by the caller); null when memory runs
  // out.
  static VectorGuts* Create() noexcept;

  // Element 0 read as a boolean; false when there is none.
  bool VRK_STDCALL ToBool() override;
  // Element 0 read as a double; 0.0 when there is none.
  double VRK_STDCALL ToDouble() override;
  // Element-wise order; the longer sequence orders last only if its surplus holds an element
  // that is not KindMissing. `other` is a VectorGuts.
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override;
  // GetAt: a copy of element `index` (its guts gain a reference), or KindMissing beyond the end.
  VarData ElementAt(uint32_t index) noexcept;
  // SetAt: stores `value` at `index`, growing with KindMissing fill, taking over its reference;
  // a KindMissing value beyond the end is dropped. When the sequence cannot grow (index + 1
  // beyond 32 bits, or no memory) the value is dropped (left to the slot, which releases it) and
  // the sequence is left exactly as it was.
  void StoreAt(uint32_t index, VarData& value) noexcept;
  // The number of elements.
  uint32_t VRK_STDCALL Count() override;
  // A new sequence (count 1, owned by the caller) whose elements share this one's guts, each
  // gaining a reference; null, with no count changed, when memory runs out.
  IVarDataSequence* VRK_STDCALL Clone() override;

  // Element `index` in place (borrowed, no reference added), or null beyond the end.
  const VarData* ElementInPlace(uint32_t index) const noexcept {
    return index < count_ ? &elements_[index] : nullptr;
  }
  uint32_t Size() const noexcept { return count_; }
  // True when no element holds guts that another module made, so that each element's guts, if
  // any, are the library's own (values/own_guts.h). Reads the table address of every element's
  // guts the first time it is asked after a store, and remembers the answer until the next one.
  // Like every reading, not while a store runs on another thread.
  bool HoldsOnlyOwnGuts() const noexcept {
    const uint8_t known = ownGuts_.load(std::memory_order_relaxed);
    return known != kNotKnown ? known == kOnlyOwn : FindWhetherOnlyOwnGuts();
  }

  // Elements the current block holds room for (0 before the first growth).
  uint32_t Capacity() const noexcept { return capacity_; }

 private:
  friend class GutsObject<VectorGuts, IVarDataSequence, NoSecondInterface, VectorHead>;
  VectorGuts() noexcept = default;
  ~VectorGuts();

  // Makes room for `needed` elements (more than the count), moving the elements to a new block
  // by the growth rule when the current one is too small. False, with nothing changed, when the
  // block cannot be allocated.
  bool Reserve(uint32_t needed) noexcept;
  // SetAt's paths other than appending into spare room: replacing an element, dropping a
  // KindMissing value beyond the end, growing. Takes over `value`'s reference when it stores it.
  [[gnu::noinline]] void StoreElsewhere(uint32_t index, VarData& value) noexcept;
  // HoldsOnlyOwnGuts when the answer is not known: looks through the elements and remembers.
  bool FindWhetherOnlyOwnGuts() const noexcept;
  // Every store: what HoldsOnlyOwnGuts found no longer holds.
  void ForgetOwnGuts() noexcept { ownGuts_.store(kNotKnown, std::memory_order_relaxed); }
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_VECTOR_GUTS_H
