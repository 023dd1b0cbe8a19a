#include "support/copy_destroy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/atomic_handle.h"
#include "support/paired_benchmark.h"

namespace varok {
namespace bench {
namespace {

// A thread's source handle on cache lines of its own. Every copy reads it, so a count that some
// other thread changes on the same line would make every copy wait for the line.
template <class Handle>
struct alignas(128) OnLinesOfItsOwn {
  Handle handle;
};

// One source of each alternative per thread; with `shareOne` every thread's source is a copy of
// thread 0's, so all of them count one object.
struct Sources {
  std::vector<OnLinesOfItsOwn<VarData>> library;
  std::vector<OnLinesOfItsOwn<AtomicHandle>> atomic;
  std::vector<OnLinesOfItsOwn<std::shared_ptr<Padded>>> shared;

  Sources(unsigned threads, bool shareOne, const std::function<VarData()>& makeValue) {
    library.reserve(threads);
    atomic.reserve(threads);
    shared.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
      if (t == 0 || !shareOne) {
        library.push_back({ValueApart(makeValue)});
        atomic.push_back({AtomicHandle(new AtomicCounted())});
        shared.push_back({std::make_shared<Padded>()});
      } else {
        library.push_back(library[0]);
        atomic.push_back(atomic[0]);
        shared.push_back(shared[0]);
      }
    }
  }

  // A value whose guts start a cache line and lie at least two lines from those of every value
  // already taken, as the other alternatives' alignment gives them. Objects made one after another
  // may share a line (on 32-bit targets a string's object and text are smaller than a line, and
  // the heap reuses the holes earlier benchmarks left), and threads whose counts share a line
  // measure the line passing between their cores rather than the counts. Starting a line, the
  // object's count lies where it lies in most objects, on its table pointers' line (the count is
  // right behind them): left to the heap, an object that starts 48 bytes into a line has its
  // count on the next one, and which of the two a run measured would depend on what that run
  // allocated before. The values not taken are released.
  VarData ValueApart(const std::function<VarData()>& makeValue) const {
    constexpr uintptr_t kLine = 64, kApart = 2 * kLine;
    std::vector<VarData> tooClose;
    for (;;) {
      VarData made = makeValue();
      const auto at = reinterpret_cast<uintptr_t>(made.Guts());
      bool apart = at % kLine == 0;
      for (const OnLinesOfItsOwn<VarData>& taken : library) {
        const auto other = reinterpret_cast<uintptr_t>(taken.handle.Guts());
        if ((at > other ? at - other : other - at) < kApart) apart = false;
      }
      if (apart || tooClose.size() >= 1000) return made;
      tooClose.push_back(std::move(made));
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

std::vector<Alternative> CopyDestroy(unsigned threads, bool shareOne,
                                     const std::function<VarData()>& makeValue) {
  // The C library tells the C++ library whether the process has ever started a thread, and until
  // it has, std::shared_ptr counts without atomic operations. A process that shares values between
  // threads has started one, so one is started here before anything is measured, whichever
  // comparison runs first.
  std::thread([] {}).join();
  auto sources = std::make_shared<Sources>(threads, shareOne, makeValue);
  return {
      {"varok",
       [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->library[t].handle, n); }},
      {"atomic",
       [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->atomic[t].handle, n); }},
      {"shared_ptr",
       [sources](unsigned t, uint64_t n) { CopyAndDestroy(sources->shared[t].handle, n); }},
  };
}

}  // namespace

void RegisterCopyDestroy(std::function<VarData()> makeValue) {
  RegisterPaired("values/copy_destroy/threads:1",
                 [makeValue] { return CopyDestroy(1, false, makeValue); });
  for (unsigned threads : {2u, 4u, 8u}) {
    const std::string suffix = "/threads:" + std::to_string(threads);
    RegisterPaired(
        "values/copy_destroy/separate_objects" + suffix,
        [threads, makeValue] { return CopyDestroy(threads, false, makeValue); }, threads);
    RegisterPaired(
        "values/copy_destroy/one_object" + suffix,
        [threads, makeValue] { return CopyDestroy(threads, true, makeValue); }, threads);
  }
}

}  // namespace bench
}  // namespace varok
