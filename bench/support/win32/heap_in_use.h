// The bytes the process's heaps hold for live blocks, on Windows (the bench's CMake picks this
// folder or posix/ by platform).
#ifndef VAROK_BENCH_SUPPORT_HEAP_IN_USE_H
#define VAROK_BENCH_SUPPORT_HEAP_IN_USE_H

#include <windows.h>

#include <cstddef>

namespace varok {
namespace bench {

// The heaps' own account of every busy block of every heap of the process (the C run-time's
// malloc takes its blocks from one of them): its data and its overhead (header and rounding),
// walked block by block. Allocates nothing.
inline size_t HeapBytesInUse() {
  HANDLE heaps[256];
  const DWORD found = GetProcessHeaps(256, heaps);
  size_t total = 0;
  for (DWORD h = 0; h < found && h < 256; ++h) {
    if (!HeapLock(heaps[h])) continue;
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = nullptr;
    while (HeapWalk(heaps[h], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData + entry.cbOverhead;
    HeapUnlock(heaps[h]);
  }
  return total;
}

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_HEAP_IN_USE_H
