// The library's one allocation seam. Everything the library allocates (guts objects and their
// buffers, map handles, bodies and entries, AString buffers through vrk_malloc) comes from
// AllocateBlock and goes back through FreeBlock, so a test build can watch and fail allocations.
#ifndef VAROK_SRC_FRAME_ALLOCATION_H
#define VAROK_SRC_FRAME_ALLOCATION_H

#include <cstddef>
#include <new>

namespace varok {

// The run-time's malloc: null on failure, no zeroing, no header.
void* AllocateBlock(size_t bytes) noexcept;
// What every block's address is a multiple of: the run-time's malloc aligns to at least two
// pointers on each target (8 bytes on 32-bit Windows, 16 elsewhere).
inline constexpr size_t kBlockAlignment = 2 * sizeof(void*);
// The run-time's free; null does nothing.
void FreeBlock(void* block) noexcept;

// A block given up in two steps, for memory kept a while after its owner is done with it: from
// RetireBlock on it counts as freed (an observer is told); FreeRetiredBlock gives it back.
void RetireBlock(void* block) noexcept;
void FreeRetiredBlock(void* block) noexcept;

// Observes every allocation while installed (test builds only; null in production).
struct AllocationObserver {
  bool (*shouldFail)(size_t bytes);  // called before each allocation; true fails it
  void (*allocated)(void* block);
  void (*freed)(void* block);
};
void SetAllocationObserver(const AllocationObserver* observer) noexcept;

// Base for classes whose objects come from the seam. `new (std::nothrow) T` answers null when
// memory runs out; plain `new T` raises std::bad_alloc.
struct SeamAllocated {
  static void* operator new(size_t bytes) {
    if (void* block = AllocateBlock(bytes)) return block;
    throw std::bad_alloc();
  }
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateBlock(bytes);
  }
  static void operator delete(void* block) noexcept { FreeBlock(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { FreeBlock(block); }
};

// A standard allocator over the seam, for containers; raises std::bad_alloc when memory runs out.
template <class T>
struct SeamAllocator {
  using value_type = T;
  SeamAllocator() noexcept = default;
  template <class U>
  SeamAllocator(const SeamAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    if (void* block = AllocateBlock(count * sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, size_t) noexcept { FreeBlock(block); }
  template <class U>
  bool operator==(const SeamAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const SeamAllocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace varok

#endif  // VAROK_SRC_FRAME_ALLOCATION_H
