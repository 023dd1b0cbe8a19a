// varok/name_map.h: NameMap, an owning handle of a SIMap, and a lookup that tells a missing name
// from a stored -1.
//
// SIMapFind answers -1 both for a name the map does not hold and for a name stored with -1.
// FindName tells the two apart, through the exports alone: only when SIMapFind answers -1 does it
// ask a copy of the handle whether inserting the name would add an entry. That copy detaches a
// private body (one copy of the entries) and is destroyed before the answer; the map itself is
// not changed. Maps are not locked: handles that share a body are used by one thread at a time.
#ifndef VAROK_NAME_MAP_H
#define VAROK_NAME_MAP_H

#include <initializer_list>
#include <new>

#include "varok/astring.h"
#include "varok/exports.h"

namespace varok {

// What a lookup found: `found` false when the map does not hold the name (index is then -1).
struct FoundIndex {
  bool found;
  int32_t index;
  explicit operator bool() const noexcept { return found; }
};

// The value stored under `name` in `map` (letter case ignored), or not found. Raises
// std::bad_alloc when the copy it needs for a -1 cannot be had.
inline FoundIndex FindName(SIMap map, const AString& name) {
  const int32_t index = SIMapFind(map, &name);
  if (index != -1) return {true, index};
  SIMap probe = SIMapCopy(map);
  if (!probe) VRK_RAISE(std::bad_alloc());
  const uint32_t before = SIMapSize(probe);
  SIMapInsert(probe, &name, -1);  // an equal key keeps its entry: the size tells
  const bool stored = SIMapSize(probe) == before;
  SIMapDestroy(probe);
  return {stored, -1};
}

// Owns one SIMap handle: destroys it when it goes. Copies share the body until one of them
// inserts (SIMapCopy).
class NameMap {
 public:
  // A new handle; std::bad_alloc when the handle cell cannot be had.
  NameMap() : map_(Made(SIMapCreate())) {}
  // A map of `names`, the name at position i stored with the value i.
  explicit NameMap(std::initializer_list<const char*> names) : NameMap() {
    int32_t index = 0;
    for (const char* name : names) Insert(name, index++);
  }
  NameMap(const NameMap& other) : map_(Made(SIMapCopy(other.map_))) {}
  NameMap(NameMap&& other) noexcept : map_(other.map_) { other.map_ = nullptr; }
  NameMap& operator=(NameMap other) noexcept {
    SIMap mine = map_;
    map_ = other.map_;
    other.map_ = mine;
    return *this;
  }
  ~NameMap() { SIMapDestroy(map_); }

  // Inserts `name` with `value` unless an equal key (letter case ignored) is there, which keeps
  // its value and spelling.
  void Insert(const AString& name, int32_t value) { SIMapInsert(map_, &name, value); }
  // The value of `name`, or not found (a stored -1 is found).
  FoundIndex Find(const AString& name) const { return FindName(map_, name); }
  uint32_t Size() const { return SIMapSize(map_); }

  // The handle, for the exports (borrowed: the map keeps it).
  SIMap Handle() const noexcept { return map_; }

 private:
  static SIMap Made(SIMap map) {
    if (!map) VRK_RAISE(std::bad_alloc());
    return map;
  }
  SIMap map_;  // null only after a move
};

}  // namespace varok

#endif  // VAROK_NAME_MAP_H
