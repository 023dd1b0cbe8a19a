// ForwardingSequence: a client's sequence, written as a client module writes one, that answers
// from one of the library's sequences and runs a test's hook before each element it hands out
// (the hook may raise, or call the library back).
#ifndef VAROK_TESTS_FORMATS_FORWARDING_SEQUENCE_H
#define VAROK_TESTS_FORMATS_FORWARDING_SEQUENCE_H

#include <atomic>
#include <functional>
#include <utility>

#include "varok/sequence_slots.h"

namespace varok_test {

class ForwardingSequence final : public varok::SequenceSlots<ForwardingSequence> {
 public:
  // A new sequence (count 1, the caller's) over `inner`; `beforeRead(index)` runs before each
  // GetAt.
  ForwardingSequence(const varok::VarData& inner, std::function<void(uint32_t)> beforeRead)
      : inner_(inner), beforeRead_(std::move(beforeRead)) {}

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
  uint32_t VRK_STDCALL AddRef() override { return ++count_; }
  uint32_t VRK_STDCALL Release() override {
    const uint32_t remaining = --count_;
    if (remaining == 0) delete this;
    return remaining;
  }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(varok::IVarDataGuts*) override { return 0; }
  // GetAt and SetAt, through SequenceSlots in this compiler's slot form.
  varok::VarData ElementAt(uint32_t index) {
    if (beforeRead_) beforeRead_(index);
    return Inner()->GetAt(index);
  }
  void StoreAt(uint32_t index, varok::VarData& value) { Inner()->SetAt(index, value); }
  uint32_t VRK_STDCALL Count() override { return Inner()->Count(); }
  varok::IVarDataSequence* VRK_STDCALL Clone() override { return nullptr; }

 private:
  ~ForwardingSequence() = default;
  varok::IVarDataSequence* Inner() const {
    return static_cast<varok::IVarDataSequence*>(inner_.Guts());
  }
  varok::VarData inner_;
  std::function<void(uint32_t)> beforeRead_;
  std::atomic<uint32_t> count_{1};
};

}  // namespace varok_test

#endif  // VAROK_TESTS_FORMATS_FORWARDING_SEQUENCE_H
