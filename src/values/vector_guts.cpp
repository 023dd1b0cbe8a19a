#include "values/vector_guts.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "varok/exports.h"

namespace varok {

VectorGuts* VectorGuts::Create() noexcept { return Make(); }

VectorGuts::~VectorGuts() {
  for (uint32_t i = 0; i < count_; ++i) elements_[i].~VarData();
  FreeBlock(elements_);
}

bool VectorGuts::Reserve(uint32_t needed) noexcept {
  if (needed <= capacity_) return true;
  uint32_t more = needed - count_;
  uint64_t grown = uint64_t{count_} + (count_ > more ? count_ : more);
  uint32_t capacity = grown > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(grown);
  if (uint64_t{capacity} * sizeof(VarData) > SIZE_MAX) return false;
  void* block = AllocateBlock(static_cast<size_t>(capacity) * sizeof(VarData));
  if (!block) return false;
  // A VarData owns its reference through its 12 bytes alone, so moving the bytes moves the
  // ownership: no count changes, and the old block is freed without running destructors.
  if (count_) std::memcpy(block, static_cast<void*>(elements_), size_t{count_} * sizeof(VarData));
  FreeBlock(elements_);
  elements_ = static_cast<VarData*>(block);
  capacity_ = capacity;
  return true;
}

bool VRK_STDCALL VectorGuts::ToBool() { return count_ ? elements_[0].ToBool() : false; }

double VRK_STDCALL VectorGuts::ToDouble() { return count_ ? elements_[0].ToDouble() : 0.0; }

int32_t VRK_STDCALL VectorGuts::Compare(IVarDataGuts* other) {
  const VectorGuts& that = OfThisClass(other);
  uint32_t common = count_ < that.count_ ? count_ : that.count_;
  for (uint32_t i = 0; i < common; ++i)
    if (int32_t order = elements_[i].Compare(that.elements_[i])) return order;
  const VectorGuts& longer = count_ > that.count_ ? *this : that;
  for (uint32_t i = common; i < longer.count_; ++i)
    if (longer.elements_[i].Kind() != KindMissing) return &longer == this ? 1 : -1;
  return 0;
}

VarData VectorGuts::ElementAt(uint32_t index) noexcept {
  return index < count_ ? elements_[index] : VarData::Missing();
}

void VectorGuts::StoreAt(uint32_t index, VarData& value) noexcept {
  // `value` is the slot's own copy with its own reference, so it is moved into place instead
  // of being copied and then destroyed. It stays valid even when the element it replaces held
  // the last other reference to it.
  if (index == count_ && index < capacity_ && value.Kind() != KindMissing) {
    // Appending into spare room, the common case, kept free of the other paths' register needs.
    ForgetOwnGuts();
    new (&elements_[index]) VarData(std::move(value));
    count_ = index + 1;
    return;
  }
  StoreElsewhere(index, value);
}

void VectorGuts::StoreElsewhere(uint32_t index, VarData& value) noexcept {
  ForgetOwnGuts();
  if (index < count_) {
    elements_[index] = std::move(value);
    return;
  }
  if (value.Kind() == KindMissing || index == UINT32_MAX || !Reserve(index + 1)) return;
  for (uint32_t i = count_; i < index; ++i) new (&elements_[i]) VarData(VarData::Missing());
  new (&elements_[index]) VarData(std::move(value));
  count_ = index + 1;
}

bool VectorGuts::FindWhetherOnlyOwnGuts() const noexcept {
  bool onlyOwn = true;
  for (uint32_t i = 0; i < count_ && onlyOwn; ++i) {
    IVarDataGuts* guts = elements_[i].Guts();
    onlyOwn = !guts || MadeByLibrary(guts);
  }
  ownGuts_.store(onlyOwn ? kOnlyOwn : kSomeForeign, std::memory_order_relaxed);
  return onlyOwn;
}

uint32_t VRK_STDCALL VectorGuts::Count() { return count_; }

IVarDataSequence* VRK_STDCALL VectorGuts::Clone() {
  VectorGuts* copy = Create();
  if (!copy) return nullptr;
  if (count_) {
    if (!copy->Reserve(count_)) {
      copy->Release();
      return nullptr;
    }
    for (uint32_t i = 0; i < count_; ++i) new (&copy->elements_[i]) VarData(elements_[i]);
    copy->count_ = count_;
    copy->ownGuts_.store(ownGuts_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return copy;
}

extern "C" VRK_API IVarDataSequence* NewVectorGuts() { return VectorGuts::Create(); }

}  // namespace varok
