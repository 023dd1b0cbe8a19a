// varok/sequence_slots.h: SequenceSlots, the base through which any module implements
// IVarDataSequence with the slot form its compiler's declaration has.
//
//   class MySequence : public varok::SequenceSlots<MySequence> {
//    public:
//     varok::VarData ElementAt(uint32_t index);              // the element's copy, or KindMissing
//     void StoreAt(uint32_t index, varok::VarData& value);  // may take over value's reference
//     ...                                                   // the other slots as usual
//   };
//
// SequenceSlots overrides GetAt and SetAt (or their image slots, see VRK_VALUE_SLOTS_BY_IMAGE)
// and calls the two functions above, so the implementation reads the same for every compiler.
#ifndef VAROK_SEQUENCE_SLOTS_H
#define VAROK_SEQUENCE_SLOTS_H

#include "varok/vardata.h"

namespace varok {

// Base is IVarDataSequence or a class derived from it (a shared implementation of the other
// slots); Derived is the implementing class.
template <class Derived, class Base = IVarDataSequence>
class SequenceSlots : public Base {
 public:
#if VRK_VALUE_SLOTS_BY_IMAGE
  // The element's copy built at `result`; its reference goes with the image.
  VarDataImage* VRK_STDCALL GetAtSlot(VarDataImage* result, uint32_t index) final {
    *result = static_cast<Derived*>(this)->ElementAt(index).TakeImage();
    return result;
  }
  // The image's reference is this call's: StoreAt may take it over, the rest is released here.
  void VRK_STDCALL SetAtSlot(uint32_t index, VarDataImage value) final {
    VarData owned = VarData::AdoptImage(value);
    static_cast<Derived*>(this)->StoreAt(index, owned);
  }
#else
  // The element's copy (ElementAt), whose reference goes to the caller with the answer.
  VarData VRK_STDCALL GetAt(uint32_t index) final {
    return static_cast<Derived*>(this)->ElementAt(index);
  }
  // `value` is this call's own copy (destroyed by the caller after an Itanium call, by this
  // callee after an MSVC one); StoreAt may take over its reference.
  void VRK_STDCALL SetAt(uint32_t index, VarData value) final {
    static_cast<Derived*>(this)->StoreAt(index, value);
  }
#endif

 protected:
  ~SequenceSlots() = default;  // as the interfaces': objects go by their own Release
};

}  // namespace varok

#endif  // VAROK_SEQUENCE_SLOTS_H
