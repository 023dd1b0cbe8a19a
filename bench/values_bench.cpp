// Copy + destroy of a value that holds guts: one AddRef/Release pair, each an atomic change of the
// object's own count. Against an intrusive atomic count (support/atomic_handle.h: the same two
// atomic operations without the calls through the guts' table) and std::shared_ptr copy +
// destroy. Single-threaded, and with 2, 4 and 8 threads copying one shared object or each its own.
// The client benchmark (bench/client/values_client.cpp) measures the same through the installed
// library.
#include <memory>
#include <vector>

#include "support/atomic_handle.h"
#include "support/paired_benchmark.h"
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

// One source value per thread for each alternative; with `shareOne` all of them hold one object.
struct Sources {
  std::vector<VarData> library;
  std::vector<AtomicHandle> atomic;
  std::vector<std::shared_ptr<Padded>> shared;

  Sources(unsigned threads, bool shareOne) {
    atomic.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
      if (t == 0 || !shareOne) {
        library.push_back(VarData::Adopt(kKindCounted, new CountedGuts()));
        atomic.emplace_back(new AtomicCounted());
        shared.push_back(std::make_shared<Padded>());
      } else {
        library.push_back(library[0]);
        atomic.push_back(atomic[0]);
        shared.push_back(shared[0]);
      }
    }
  }
};

template <class Handle>
void CopyAndDestroy(const Handle& source, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    Handle copy(source);
    Keep(copy);
  }
}

std::vector<Alternative> CopyDestroyAlternatives(unsigned threads, bool shareOne) {
  auto sources = std::make_shared<Sources>(threads, shareOne);
  return {
      {"varok", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->library[t], n); }},
      {"atomic", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->atomic[t], n); }},
      {"shared_ptr", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->shared[t], n); }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("values/copy_destroy/threads:1", [] { return CopyDestroyAlternatives(1, true); });
  for (unsigned threads : {2u, 4u, 8u}) {
    std::string suffix = "/threads:" + std::to_string(threads);
    RegisterPaired(
        "values/copy_destroy/one_object" + suffix,
        [threads] { return CopyDestroyAlternatives(threads, true); }, threads);
    RegisterPaired(
        "values/copy_destroy/separate_objects" + suffix,
        [threads] { return CopyDestroyAlternatives(threads, false); }, threads);
  }
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
