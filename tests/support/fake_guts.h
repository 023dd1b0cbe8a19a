// FakeGuts: a guts object written the way a client module could write one, for tests of the
// inline value code. It counts its references plainly and records its destruction, answers
// ToBool/ToDouble from fixed values and compares by a key.
#ifndef VAROK_TESTS_SUPPORT_FAKE_GUTS_H
#define VAROK_TESTS_SUPPORT_FAKE_GUTS_H

#include "varok/vardata.h"

namespace varok_test {

class FakeGuts final : public varok::IVarDataGuts {
 public:
  explicit FakeGuts(int key = 0, bool asBool = false, double asDouble = 0.0,
                    bool* destroyed = nullptr)
      : key_(key), asBool_(asBool), asDouble_(asDouble), destroyed_(destroyed) {}

  varok::HRESULT VRK_STDCALL QueryInterface(const varok::GUID& iid, void** out) override {
    if (iid == varok::IID_IUnknown || iid == varok::IID_IVarDataGuts) {
      *out = this;
      AddRef();
      return varok::kS_OK;
    }
    *out = nullptr;
    return varok::kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return static_cast<uint32_t>(++count_); }
  uint32_t VRK_STDCALL Release() override {
    int remaining = --count_;
    if (remaining == 0) {
      if (destroyed_) *destroyed_ = true;
      delete this;
    }
    return static_cast<uint32_t>(remaining);
  }
  bool VRK_STDCALL ToBool() override { return asBool_; }
  double VRK_STDCALL ToDouble() override { return asDouble_; }
  int32_t VRK_STDCALL Compare(varok::IVarDataGuts* other) override {
    return key_ - static_cast<FakeGuts*>(other)->key_;
  }

  int Count() const { return count_; }

 private:
  ~FakeGuts() = default;
  int count_ = 1;
  int key_;
  bool asBool_;
  double asDouble_;
  bool* destroyed_;
};

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_FAKE_GUTS_H
