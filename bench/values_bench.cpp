// Copy + destroy of a value that holds guts: one AddRef/Release pair, each count change under the
// process-wide RefCountLock. Against std::shared_ptr copy + destroy (two atomic operations), and
// against a model of the same design whose one lock is a bare futex mutex (four atomic
// operations: the floor of one lock per count change). Single-threaded, and with 2, 4 and 8
// threads copying one shared object or each its own.
#include <memory>
#include <vector>

#include "support/futex_mutex.h"
#include "support/paired_benchmark.h"
#include "values/guts_object.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

constexpr uint16_t kKindCounted = GutsFlag | 8;  // a client's guts kind

// Makes each object span more than two cache lines, so that the counts of separate objects never
// share one (a cache line shared by two threads' counts would measure false sharing instead).
struct Padding {
  char bytes[128];
};

// The smallest guts class: the library's common guts base and nothing else.
class CountedGuts final : public GutsObject<CountedGuts, IVarDataGuts> {
 public:
  static constexpr InterfaceEntry kInterfaces[] = {{&IID_IUnknown, false},
                                                   {&IID_IVarDataGuts, false}};
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }

 private:
  Padding padding_{};
};

// The model's one process-wide lock.
FutexMutex modelLock;

// The same design over the bare mutex: every count change enters and leaves the one lock.
class ModelGuts final : public IVarDataGuts {
 public:
  HRESULT VRK_STDCALL QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override {
    modelLock.Lock();
    int32_t count = ++count_;
    modelLock.Unlock();
    return static_cast<uint32_t>(count);
  }
  uint32_t VRK_STDCALL Release() override {
    modelLock.Lock();
    int32_t count = --count_;
    modelLock.Unlock();
    if (count == 0) delete this;
    return static_cast<uint32_t>(count);
  }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }

 private:
  int32_t count_ = 1;
  Padding padding_{};
};

// One source value per thread for each alternative; with `shareOne` all of them hold one object.
struct Sources {
  std::vector<VarData> library, model;
  std::vector<std::shared_ptr<Padding>> shared;

  Sources(unsigned threads, bool shareOne) {
    for (unsigned t = 0; t < threads; ++t) {
      if (t == 0 || !shareOne) {
        library.push_back(VarData::Adopt(kKindCounted, new CountedGuts()));
        model.push_back(VarData::Adopt(kKindCounted, new ModelGuts()));
        shared.push_back(std::make_shared<Padding>());
      } else {
        library.push_back(library[0]);
        model.push_back(model[0]);
        shared.push_back(shared[0]);
      }
    }
  }
};

void CopyAndDestroy(const VarData& source, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    VarData copy(source);
    Keep(copy);
  }
}

std::vector<Alternative> CopyDestroyAlternatives(unsigned threads, bool shareOne) {
  auto sources = std::make_shared<Sources>(threads, shareOne);
  return {
      {"varok", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->library[t], n); }},
      {"futex_model", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->model[t], n); }},
      {"shared_ptr",
       [sources](unsigned t, uint64_t n) {
         const std::shared_ptr<Padding>& source = sources->shared[t];
         for (uint64_t i = 0; i < n; ++i) {
           std::shared_ptr<Padding> copy(source);
           Keep(copy);
         }
       }},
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
