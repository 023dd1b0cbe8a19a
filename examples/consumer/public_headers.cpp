// Every public header in one translation unit: the consumer's build compiles them with the
// strictest warnings a client might use (scripts/check-package.sh), so none may warn.
// platform_layer.h is installed on Linux only: varok.dll has no such functions.
#include "varok/astring.h"
#include "varok/config.h"
#include "varok/debug_check.h"
#include "varok/entry_table.h"
#include "varok/exports.h"
#include "varok/guts.h"
#include "varok/member_names.h"
#include "varok/named_value.h"
#include "varok/sequence_slots.h"
#include "varok/text.h"
#include "varok/vardata.h"
#include "varok/version.h"
#if !VRK_PLATFORM_WINDOWS
#include "varok/platform_layer.h"
#endif

// A sequence of this module's own on SequenceSlots instantiates the slots' inline code too.
namespace {

class EmptySequence final : public varok::SequenceSlots<EmptySequence> {
 public:
  varok::VarData ElementAt(uint32_t) { return varok::VarData::Missing(); }
  void StoreAt(uint32_t, varok::VarData&) {}
  varok::HRESULT VRK_STDCALL QueryInterface(const varok::GUID&, void** out) override {
    *out = nullptr;
    return varok::kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return 1; }
  uint32_t VRK_STDCALL Release() override { return 1; }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(varok::IVarDataGuts*) override { return 0; }
  uint32_t VRK_STDCALL Count() override { return 0; }
  varok::IVarDataSequence* VRK_STDCALL Clone() override { return nullptr; }
};

}  // namespace

// The element an empty sequence of this module answers: KindMissing.
bool EmptySequenceAnswersMissing() {
  EmptySequence sequence;
  varok::IVarDataSequence* view = &sequence;
  return view->GetAt(0).Kind() == varok::KindMissing && view->Count() == 0;
}
