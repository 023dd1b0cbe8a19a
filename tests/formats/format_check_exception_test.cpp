// VDTCheckFormat when something inside the check raises: it answers false, whatever was raised,
// and lets nothing out. The value's table is a client's own sequence guts that raises when its
// records are read. Built with the library linked in, so that the client's exception can pass
// through the library's frames on every platform (a self-contained varok.dll has its own
// unwinder, and no exception crosses it).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "varok/named_value.h"
#include "varok/sequence_slots.h"

namespace varok {
namespace {

using namespace varok_test;

// A sequence that answers element 0 from `inner` and raises for any other element.
class RaisingSequence final : public SequenceSlots<RaisingSequence> {
 public:
  RaisingSequence(const VarData& inner, std::function<void()> raise)
      : inner_(inner), raise_(std::move(raise)) {}

  HRESULT VRK_STDCALL QueryInterface(const GUID& iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IVarDataGuts || iid == IID_IVarDataSequence) {
      *out = static_cast<IVarDataSequence*>(this);
      AddRef();
      return kS_OK;
    }
    *out = nullptr;
    return kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return ++count_; }
  uint32_t VRK_STDCALL Release() override {
    const uint32_t remaining = --count_;
    if (remaining == 0) delete this;
    return remaining;
  }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }
  VarData ElementAt(uint32_t index) {
    if (index != 0) raise_();
    return SequenceOf(inner_)->GetAt(index);
  }
  void StoreAt(uint32_t, VarData&) {}
  uint32_t VRK_STDCALL Count() override { return SequenceOf(inner_)->Count(); }
  IVarDataSequence* VRK_STDCALL Clone() override { return nullptr; }

 private:
  ~RaisingSequence() = default;
  uint32_t count_ = 1;
  VarData inner_;
  std::function<void()> raise_;
};

using FormatCheckException = RegistryTest;

TEST_F(FormatCheckException, AnythingRaisedInsideTheCheckAnswersFalse) {
  struct Case {
    const char* raised;
    std::function<void()> raise;
  } cases[] = {
      {"std::bad_alloc", [] { throw std::bad_alloc(); }},
      {"std::length_error", [] { throw std::length_error("too long"); }},
      {"std::runtime_error", [] { throw std::runtime_error("client"); }},
      {"an int", [] { throw 7; }},
  };
  const NamedValue format = Table("F", {"a"}, {{Double(1)}});
  VDTAddFormat(&format, 0);
  const NamedValue plain = Table("F", {"a"}, {{Double(2)}});
  ASSERT_TRUE(VDTCheckFormat("F", &plain)) << "the same table read without raising conforms";
  for (const Case& c : cases) {
    NamedValue raising = plain;
    raising.value = VarData::Adopt(KindSequence, new RaisingSequence(plain.value, c.raise));
    bool answer = true;
    EXPECT_NO_THROW(answer = VDTCheckFormat("F", &raising)) << c.raised;
    EXPECT_FALSE(answer) << c.raised;
  }
}

}  // namespace
}  // namespace varok
