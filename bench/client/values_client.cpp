// Copy + destroy of a value holding guts the installed library made (one AddRef and one Release
// through the guts' slots, each count change under the library's one process-wide lock), against
// std::shared_ptr copy + destroy; on one thread, and on 8 threads copying each its own object or
// all one object.
#include <memory>
#include <string>
#include <vector>

#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// Keeps the objects of separate threads in separate cache lines.
struct Padding {
  char bytes[128];
};

struct Sources {
  std::vector<VarData> library;
  std::vector<std::shared_ptr<Padding>> shared;

  Sources(unsigned threads, bool shareOne) {
    const Padding bytes{};
    for (unsigned t = 0; t < threads; ++t) {
      if (t == 0 || !shareOne) {
        library.push_back(VarData::Adopt(GutsFlag | 8, NewRawGuts(&bytes, sizeof bytes)));
        shared.push_back(std::make_shared<Padding>());
      } else {
        library.push_back(library[0]);
        shared.push_back(shared[0]);
      }
    }
  }
};

std::vector<Alternative> CopyDestroy(unsigned threads, bool shareOne) {
  auto sources = std::make_shared<Sources>(threads, shareOne);
  return {
      {"varok",
       [sources](unsigned t, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           VarData copy(sources->library[t]);
           Keep(copy);
         }
       }},
      {"shared_ptr",
       [sources](unsigned t, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           std::shared_ptr<Padding> copy(sources->shared[t]);
           Keep(copy);
         }
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("values/copy_destroy/threads:1", [] { return CopyDestroy(1, true); });
  RegisterPaired("values/copy_destroy/one_object/threads:8", [] { return CopyDestroy(8, true); }, 8);
  RegisterPaired("values/copy_destroy/separate_objects/threads:8", [] { return CopyDestroy(8, false); }, 8);
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
