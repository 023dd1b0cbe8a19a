// ClientSequence: a sequence written by a client module through SequenceSlots, so that the
// library and other modules call a sequence whose GetAt and SetAt this module's compiler built.
// At most kCapacity elements (an index beyond is dropped); counted plainly, one thread only.
#ifndef VAROK_TESTS_MSVC_ABI_CLIENT_SEQUENCE_H
#define VAROK_TESTS_MSVC_ABI_CLIENT_SEQUENCE_H

#include "varok/sequence_slots.h"

namespace msvc_test {

class ClientSequence final : public varok::SequenceSlots<ClientSequence> {
 public:
  static constexpr uint32_t kCapacity = 8;

  // A new empty sequence with count 1, owned by the caller.
  static ClientSequence* Create() { return new ClientSequence; }

  varok::VarData ElementAt(uint32_t index) {
    return index < count_ ? elements_[index] : varok::VarData::Missing();
  }
  void StoreAt(uint32_t index, varok::VarData& value) {
    if (index >= kCapacity || (index >= count_ && value.Kind() == varok::KindMissing)) return;
    for (; count_ <= index; ++count_) elements_[count_] = varok::VarData::Missing();
    elements_[index] = static_cast<varok::VarData&&>(value);
  }

  varok::HRESULT VRK_STDCALL QueryInterface(const varok::GUID& iid, void** out) override {
    if (iid == varok::IID_IUnknown || iid == varok::IID_IVarDataGuts ||
        iid == varok::IID_IVarDataSequence) {
      *out = static_cast<varok::IVarDataSequence*>(this);
      AddRef();
      return varok::kS_OK;
    }
    *out = nullptr;
    return varok::kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return ++references_; }
  uint32_t VRK_STDCALL Release() override {
    const uint32_t remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
  }
  bool VRK_STDCALL ToBool() override { return count_ > 0 && elements_[0].ToBool(); }
  double VRK_STDCALL ToDouble() override { return count_ > 0 ? elements_[0].ToDouble() : 0.0; }
  int32_t VRK_STDCALL Compare(varok::IVarDataGuts*) override { return 0; }  // never asked here
  uint32_t VRK_STDCALL Count() override { return count_; }
  varok::IVarDataSequence* VRK_STDCALL Clone() override {
    ClientSequence* copy = Create();
    for (uint32_t i = 0; i < count_; ++i) copy->elements_[i] = elements_[i];
    copy->count_ = count_;
    return copy;
  }

 private:
  ClientSequence() = default;
  ~ClientSequence() = default;

  varok::VarData elements_[kCapacity];
  uint32_t count_ = 0;
  uint32_t references_ = 1;
};

}  // namespace msvc_test

#endif  // VAROK_TESTS_MSVC_ABI_CLIENT_SEQUENCE_H
