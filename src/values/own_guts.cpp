#include "values/own_guts.h"

#include <atomic>

namespace varok {
namespace {

// One slot per guts class of the library (five today), filled in the order the classes make
// their first objects; a slot once set never changes. Readers see a class only after one of its
// objects has been handed to them, which orders them after the slot's store.
constexpr int kSlots = 8;
std::atomic<const void*> ownTables[kSlots];

}  // namespace

void RememberOwnGuts(const void* made) noexcept {
  const void* table = TableOf(made);
  for (std::atomic<const void*>& slot : ownTables) {
    const void* seen = slot.load(std::memory_order_relaxed);
    if (seen == table) return;
    if (!seen && (slot.compare_exchange_strong(seen, table, std::memory_order_relaxed) || seen == table))
      return;
  }
}

bool MadeByLibrary(const void* guts) noexcept {
  const void* table = TableOf(guts);
  for (const std::atomic<const void*>& slot : ownTables) {
    const void* seen = slot.load(std::memory_order_relaxed);
    if (seen == table) return true;
    if (!seen) return false;
  }
  return false;
}

}  // namespace varok
