// Which guts objects this library made itself, told by their table address alone (the one word
// every guts object begins with), so that asking calls nothing on a client's object.
//
// Reference counts of objects the library made are not observable by anyone who does not hold a
// reference: code that reads such objects on a caller's behalf may skip the AddRef/Release pairs
// it would make only to hold them for the read. Objects of any other module are always called
// exactly as the public interfaces prescribe.
#ifndef VAROK_SRC_VALUES_OWN_GUTS_H
#define VAROK_SRC_VALUES_OWN_GUTS_H

#include <atomic>
#include <cstring>

namespace varok {

// Records the class of `made`, an object of one of this library's guts classes (through the
// pointer a VarData holds). GutsObject::Make calls it for every object; only the first object
// of a class writes.
void RememberOwnGuts(const void* made) noexcept;

// The table address of an object: its first word, read without calling the object (it may come
// from another module).
inline const void* TableOf(const void* object) noexcept {
  const void* table;
  std::memcpy(&table, object, sizeof table);
  return table;
}

// One slot per guts class of the library (six today), filled in the order the classes make
// their first objects; a slot once set never changes. Readers see a class only after one of its
// objects has been handed to them, which orders them after the slot's store.
inline constexpr int kOwnGutsSlots = 8;
inline std::atomic<const void*> ownGutsTables[kOwnGutsSlots];

// Whether `guts` (not null) is an object of a class that RememberOwnGuts has recorded.
inline bool MadeByLibrary(const void* guts) noexcept {
  const void* table = TableOf(guts);
  for (const std::atomic<const void*>& slot : ownGutsTables) {
    const void* seen = slot.load(std::memory_order_relaxed);
    if (seen == table) return true;
    if (!seen) return false;
  }
  return false;
}

}  // namespace varok

#endif  // VAROK_SRC_VALUES_OWN_GUTS_H
