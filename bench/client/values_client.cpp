// Copy + destroy of a string value the installed library made (one AddRef and one Release through
// the guts' slots, each an atomic change of the object's own count), against an intrusive
// std::atomic count (an object a client might write: its count inline, incremented and
// decremented in place) and against std::shared_ptr copy + destroy, in the same rounds. On 1, 2, 4
// and 8 threads, each thread on a value of its own, and all of them on one shared value. The
// "ns:" figures are wall time per thread and operation: a count that scales keeps them flat as
// threads are added.
#include <memory>
#include <string>
#include <vector>

#include "support/atomic_handle.h"
#include "support/paired_benchmark.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// A string value's text is a block of its own, allocated just before the object: a text this
// long keeps the objects of consecutive threads, and so their counts, cache lines apart.
const std::string kText(200, 't');

// One source of each alternative per thread; with `shareOne` every thread's source is a copy of
// thread 0's, so all of them count one object.
struct Sources {
  std::vector<VarData> library;
  std::vector<AtomicHandle> atomic;
  std::vector<std::shared_ptr<Padded>> shared;

  Sources(unsigned threads, bool shareOne) {
    library.reserve(threads);
    atomic.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
      if (t == 0 || !shareOne) {
        library.push_back(VarData::Adopt(KindAnsi, NewAnsiGuts(kText.c_str())));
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

std::vector<Alternative> CopyDestroy(unsigned threads, bool shareOne) {
  auto sources = std::make_shared<Sources>(threads, shareOne);
  return {
      {"varok", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->library[t], n); }},
      {"atomic", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->atomic[t], n); }},
      {"shared_ptr", [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->shared[t], n); }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("values/copy_destroy/threads:1", [] { return CopyDestroy(1, false); });
  for (unsigned threads : {2u, 4u, 8u}) {
    const std::string suffix = "/threads:" + std::to_string(threads);
    RegisterPaired(
        "values/copy_destroy/separate_objects" + suffix,
        [threads] { return CopyDestroy(threads, false); }, threads);
    RegisterPaired(
        "values/copy_destroy/one_object" + suffix, [threads] { return CopyDestroy(threads, true); },
        threads);
  }
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
