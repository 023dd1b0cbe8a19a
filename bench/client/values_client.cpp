// Copy + destroy of a value holding guts the installed library made (one AddRef and one Release
// through the guts' slots, each count change under the library's one process-wide lock), against
// std::shared_ptr copy + destroy, on one thread. The threaded figures, and the comparison with a
// bare futex mutex that shows the lock at its floor, are the internal program's (values_bench.cpp:
// the count code is the same); on this shared machine a client run with 8 threads measured mostly
// the scheduling of its workers.
#include <memory>
#include <vector>

#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// A block of bytes: copied into the raw guts, and the object of the shared pointer.
struct Padding {
  char bytes[128];
};

struct Sources {
  VarData library;
  std::shared_ptr<Padding> shared = std::make_shared<Padding>();
  Sources() {
    const Padding bytes{};
    library = VarData::Adopt(GutsFlag | 8, NewRawGuts(&bytes, sizeof bytes));
  }
};

std::vector<Alternative> CopyDestroy() {
  auto sources = std::make_shared<Sources>();
  return {
      {"varok",
       [sources](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           VarData copy(sources->library);
           Keep(copy);
         }
       }},
      {"shared_ptr",
       [sources](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           std::shared_ptr<Padding> copy(sources->shared);
           Keep(copy);
         }
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("values/copy_destroy/threads:1", [] { return CopyDestroy(); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
