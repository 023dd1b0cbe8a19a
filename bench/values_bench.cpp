// Copy + destroy of a value that holds guts: one AddRef/Release pair, each an atomic change of the
// object's own count. Against an intrusive atomic count (support/atomic_handle.h: the same two
// atomic operations without the calls through the guts' table) and std::shared_ptr copy +
// destroy. Single-threaded, and with 2, 4 and 8 threads copying one shared object or each its own.
// The client benchmark (bench/client/values_client.cpp) measures the same through the installed
// library.
#include "support/atomic_handle.h"
#include "support/copy_destroy.h"
#include "values/guts_object.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

constexpr uint16_t kKindCounted = GutsFlag | 8;  // a client's guts kind

// The smallest guts class: the library's common guts base and nothing else.
class CountedGuts final : public GutsObject<CountedGuts, IVarDataGuts> {
 public:
  static constexpr InterfaceEntry kInterfaces[] = {{&IID_IUnknown, false},
                                                   {&IID_IVarDataGuts, false}};
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }

 private:
  Padded padding_{};
};

[[maybe_unused]] const bool registered = [] {
  RegisterCopyDestroy([] { return VarData::Adopt(kKindCounted, new CountedGuts()); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
