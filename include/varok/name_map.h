// varok/name_map.h: NameMap, an owning handle of a SIMap, and a lookup that tells a missing name
// from a stored -1.
//
// SIMapFind answers -1 both for a name the map does not hold and for a name stored with -1.
// FindName tells the two apart in one call of SIMapFind with a presence query (SIMapQuery in
// varok/exports.h), which reads the map and nothing else: no allocation, no write. Threads: any
// number of threads may look names up in one map and copy it; a thread that inserts into a map
// (or assigns or destroys it) has it to itself.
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

// The value stored under `name` in `map` (letter case ignored), or not found; a null handle and
// a handle without a body hold no names. Never allocates and writes nothing but its own locals.
inline FoundIndex FindName(SIMap map, const AString& name) {
  SIMapBody* const body = map ? *map : nullptr;
  if (!body) return {false, -1};
  SIMapQuery query = SIMapQuery::Of(body);
  if (SIMapFind(query.AsHandle(), &name) != 1) return {false, -1};
  return {true, query.value};
}

// Owns one SIMap handle: destroys it when it goes. Copies share the body until one of them
// inserts (SIMapCopy). A moved-from NameMap holds no handle and reads as an empty map; it may be
// destroyed, assigned, copied and asked as any other, and its next Insert gives it a new handle.
class NameMap {
 public:
  // A new handle; std::bad_alloc when the handle cell cannot be had.
  NameMap() : map_(Made(SIMapCreate())) {}
  // A map of `names`, the name at position i stored with the value i.
  explicit NameMap(std::initializer_list<const char*> names) : NameMap() {
    int32_t index = 0;
    for (const char* name : names) Insert(name, index++);
  }
  // A handle sharing the other's body; std::bad_alloc when the handle cell cannot be had.
  NameMap(const NameMap& other) : map_(other.map_ ? Made(SIMapCopy(other.map_)) : nullptr) {}
  NameMap(NameMap&& other) noexcept : map_(other.map_) { other.map_ = nullptr; }
  NameMap& operator=(NameMap other) noexcept {
    SIMap mine = map_;
    map_ = other.map_;
    other.map_ = mine;
    return *this;
  }
  ~NameMap() { SIMapDestroy(map_); }

  // Inserts `name` with `value` unless an equal key (letter case ignored) is there, which keeps
  // its value and spelling. Raises std::bad_alloc without memory (see SIMapInsert).
  void Insert(const AString& name, int32_t value) {
    if (!map_) map_ = Made(SIMapCreate());
    SIMapInsert(map_, &name, value);
  }
  // The value of `name`, or not found (a stored -1 is found). Reads only.
  FoundIndex Find(const AString& name) const { return FindName(map_, name); }
  // The number of names. Reads only.
  uint32_t Size() const { return map_ ? SIMapSize(map_) : 0; }

  // The handle, for the exports (borrowed: the map keeps it); null after a move.
  SIMap Handle() const noexcept { return map_; }

 private:
  static SIMap Made(SIMap map) {
    if (!map) VRK_RAISE(std::bad_alloc());
    return map;
  }
  SIMap map_;  // null only after a move (until the next Insert)
};

}  // namespace varok

#endif  // VAROK_NAME_MAP_H
