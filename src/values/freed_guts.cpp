#include "values/freed_guts.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varok {
namespace {

// The most recently freed objects, oldest first from `next`. Plain static data, constant-
// initialised and without a destructor, so that guts released during the library's own exit
// still find it; the drain below gives the blocks back when the library is unloaded and lets
// later objects go to the heap at once.
constexpr size_t kQuarantined = 64;
void* quarantine[kQuarantined];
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
    for (void*& block : quarantine) {
      FreeRetiredBlock(block);
      block = nullptr;
    }
  }
} drainAtUnload;

}  // namespace

void FailOnGuts(const char* file, int line, const char* className, const char* message) noexcept {
  std::fprintf(stderr, "varok: %s:%d: %s: %s\n", file, line, className, message);
  std::fflush(stderr);
  std::abort();
}

void QuarantineFreedGuts(void* block, size_t bytes, const FreedTable& primary, size_t secondOffset,
                         const FreedTable& second) noexcept {
  RetireBlock(block);
  // Every word a table pointer could stand in leads to a freed table.
  const void* const primarySlots = primary.slots;
  const void* const secondSlots = second.slots;
  char* const words = static_cast<char*>(block);
  for (size_t at = 0; at + sizeof(void*) <= bytes; at += sizeof(void*))
    std::memcpy(words + at, &primarySlots, sizeof(void*));
  if (secondOffset != 0 && secondOffset % sizeof(void*) == 0 && secondOffset < bytes)
    std::memcpy(words + secondOffset, &secondSlots, sizeof(void*));
  void* evicted = block;
  {
    QuarantineLock lock;
    if (!draining) {
      evicted = quarantine[next];
      quarantine[next] = block;
      next = (next + 1) % kQuarantined;
    }
  }
  FreeRetiredBlock(evicted);
}

}  // namespace varok
