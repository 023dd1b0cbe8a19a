// The bytes the C run-time's heap holds for live blocks, on glibc (the bench's CMake picks this
// folder or win32/ by platform).
#ifndef VAROK_BENCH_SUPPORT_HEAP_IN_USE_H
#define VAROK_BENCH_SUPPORT_HEAP_IN_USE_H

#include <malloc.h>

#include <cstddef>

namespace varok {
namespace bench {

// The allocator's own statistics over every arena: the chunks in use, each with its header and
// its rounding (what a block really takes), and the blocks it mapped on their own. Allocates
// nothing.
inline size_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_HEAP_IN_USE_H
