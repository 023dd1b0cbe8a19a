// A DLL built as an MSVC-ABI compiler builds it, for a g++-built test in the same process: it
// stores into and reads from sequences handed to it, and makes its own sequences and guts, all
// through the public headers' MSVC declarations.
#include "msvc_abi/msvc_module.h"
#include "msvc_abi/client_sequence.h"
#include "msvc_abi/freestanding_runtime.h"
#include "support/fake_guts.h"
#include "support/ref_count_probe.h"

using namespace varok;

namespace {
bool guts_destroyed = false;
}  // namespace

extern "C" {

__declspec(dllexport) IVarDataGuts* MsvcStoreNew(IVarDataSequence* sequence, uint32_t index,
                                                 double asDouble) {
  guts_destroyed = false;
  auto* guts = new varok_test::FakeGuts(0, true, asDouble, &guts_destroyed);
  sequence->SetAt(index, VarData::Adopt(msvc_module::kKind, guts));
  return guts;
}

__declspec(dllexport) bool MsvcDestroyed() { return guts_destroyed; }

__declspec(dllexport) uint32_t
    MsvcRead(IVarDataSequence* sequence, uint32_t index, uint16_t* kind, IVarDataGuts** guts) {
  const VarData element = sequence->GetAt(index);
  *kind = element.Kind();
  *guts = element.Guts();
  return element.Guts() ? varok_test::RefCount(element.Guts()) : 0;
}

__declspec(dllexport) void MsvcCopy(IVarDataSequence* from, uint32_t fromIndex,
                                    IVarDataSequence* to, uint32_t toIndex) {
  to->SetAt(toIndex, from->GetAt(fromIndex));
}

__declspec(dllexport) IVarDataSequence* MsvcNewSequence() {
  return msvc_test::ClientSequence::Create();
}

}  // extern "C"

// The exports have the types the other side calls them by.
[[maybe_unused]] constexpr msvc_module::StoreNew kStoreNew = &MsvcStoreNew;
[[maybe_unused]] constexpr msvc_module::Destroyed kDestroyed = &MsvcDestroyed;
[[maybe_unused]] constexpr msvc_module::Read kRead = &MsvcRead;
[[maybe_unused]] constexpr msvc_module::Copy kCopy = &MsvcCopy;
[[maybe_unused]] constexpr msvc_module::NewSequence kNewSequence = &MsvcNewSequence;
