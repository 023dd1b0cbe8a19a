/*
 * Claims one shared slot per guts class without a lock.
 */
#include "values/own_guts.h"

#include <atomic>

namespace varok {

void RememberOwnGuts(const void* made) noexcept {
  const void* table = TableOf(made);
  for (std::atomic<const void*>& slot : ownGutsTables) {
    const void* seen = slot.load(std::memory_order_relaxed);
    if (seen == table) return;
    // A lost exchange loads the winner's table into `seen`; if it differs, the next slot is tried.
    if (!seen &&
        (slot.compare_exchange_strong(seen, table, std::memory_order_relaxed) || seen == table))
      return;
  }
}

}  // namespace varok
