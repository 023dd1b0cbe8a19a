#include "values/freed_guts.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VAROK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VAROK_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef VAROK_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace varok {
namespace {

// Under AddressSanitizer a waiting block is poisoned but for its interface pointers, which lead
// to the freed tables: a stale call still ends with the class's message, while a read of what
// the object held (its text or bytes, kept in the same block, its fields, its count) is reported
// as the read of freed memory it is.
void PoisonAllButInterfaces(void* block, size_t bytes, size_t secondOffset) noexcept {
#ifdef VAROK_ADDRESS_SANITIZER
  __asan_poison_memory_region(block, bytes);
  __asan_unpoison_memory_region(block, sizeof(void*));
  if (secondOffset != 0)
    __asan_unpoison_memory_region(static_cast<char*>(block) + secondOffset, sizeof(void*));
#else
  static_cast<void>(block);
  static_cast<void>(bytes);
  static_cast<void>(secondOffset);
#endif
}

// Before a waiting block goes back to the heap.
void Unpoison(void* block, size_t bytes) noexcept {
#ifdef VAROK_ADDRESS_SANITIZER
  if (block) __asan_unpoison_memory_region(block, bytes);
#else
  static_cast<void>(block);
  static_cast<void>(bytes);
#endif
}

// The most recently freed objects, oldest first from `next`. Plain static data, constant-
// initialised and without a destructor, so that guts released during the library's own exit
// still find it; the drain below gives the blocks back when the library is unloaded and lets
// later objects go to the heap at once.
constexpr size_t kQuarantined = 64;
struct Waiting {
  void* block;
  size_t bytes;
};
Waiting quarantine[kQuarantined];
size_t next = 0;
bool draining = false;
std::atomic_flag busy = ATOMIC_FLAG_INIT;  // Release runs on any thread

class QuarantineLock {
 public:
  QuarantineLock() noexcept {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~QuarantineLock() { busy.clear(std::memory_order_release); }
  QuarantineLock(const QuarantineLock&) = delete;
  QuarantineLock& operator=(const QuarantineLock&) = delete;
};

struct DrainAtUnload {
  ~DrainAtUnload() {
    QuarantineLock lock;
    draining = true;
    for (Waiting& waiting : quarantine) {
      Unpoison(waiting.block, waiting.bytes);
      FreeRetiredBlock(waiting.block);
      waiting = {};
    }
  }
} drainAtUnload;

}  // namespace

void FailOnGuts(const char* file, int line, const char* className, const char* message) noexcept {
  std::fprintf(stderr, "varok: %s:%d: %s: %s\n", file, line, className, message);
  std::fflush(stderr);
  std::abort();
}

void QuarantineFreedGuts(void* block, size_t bytes, size_t objectBytes, const FreedTable& primary,
                         size_t secondOffset, const FreedTable& second) noexcept {
  if (bytes > kLargestQuarantined) {
    FreeBlock(block);
    return;
  }
  RetireBlock(block);
  // Every word of the object a table pointer could stand in leads to a freed table.
  const void* const primarySlots = primary.slots;
  const void* const secondSlots = second.slots;
  char* const words = static_cast<char*>(block);
  for (size_t at = 0; at + sizeof(void*) <= objectBytes; at += sizeof(void*))
    std::memcpy(words + at, &primarySlots, sizeof(void*));
  if (secondOffset != 0 && secondOffset % sizeof(void*) == 0 && secondOffset < objectBytes)
    std::memcpy(words + secondOffset, &secondSlots, sizeof(void*));
  PoisonAllButInterfaces(block, bytes, secondOffset);
  Waiting evicted{block, bytes};
  {
    QuarantineLock lock;
    if (!draining) {
      evicted = quarantine[next];
      quarantine[next] = {block, bytes};
      next = (next + 1) % kQuarantined;
    }
  }
  Unpoison(evicted.block, evicted.bytes);
  FreeRetiredBlock(evicted.block);
}

}  // namespace varok
