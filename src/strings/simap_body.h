// SIMapBody: the entries behind one or more SIMap handles, shared by count (copy-on-write).
//
// Invariants: shareCount equals the number of handle cells that hold the body and is at least 1
// while the body exists; entries are never changed while shareCount is above 1. Counts are plain
// integers: handles that share a body are used by one thread at a time.
#ifndef VAROK_SRC_STRINGS_SIMAP_BODY_H
#define VAROK_SRC_STRINGS_SIMAP_BODY_H

#include <cstdint>
#include <functional>
#include <map>

#include "frame/allocation.h"
#include "varok/astring.h"

namespace varok {

struct SIMapBody : SeamAllocated {
  // Keys are AString copies of the inserted keys (sharing their buffers where the AString rules
  // allow), ordered ignoring letter case, so the first spelling of a key is the one kept.
  using Entries = std::map<AString, int32_t, std::less<AString>, SeamAllocator<std::pair<const AString, int32_t>>>;

  uint32_t shareCount = 1;
  Entries entries;
};

// The body of `map`, created empty (count 1) when the handle has none yet. Answers null, leaving
// the handle without a body, when memory runs out.
SIMapBody* BodyOf(SIMap map) noexcept;

// Gives up one handle's hold on `body` (not null): the last hold destroys it with its entries.
void ReleaseBody(SIMapBody* body) noexcept;

// Makes the body of `map` one that this handle alone holds and inserts (key, value) into it,
// unless an equal key is present. Raises std::bad_alloc (or an AString error) with the handle
// and every body unchanged.
void InsertIntoOwnBody(SIMap map, const AString& key, int32_t value);

}  // namespace varok

#endif  // VAROK_SRC_STRINGS_SIMAP_BODY_H
