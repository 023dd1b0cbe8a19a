#include "strings/simap_body.h"

#include <memory>

namespace varok {

SIMapBody* BodyOf(SIMap map) noexcept {
  if (!*map) *map = new (std::nothrow) SIMapBody();
  return *map;
}

void ReleaseBody(SIMapBody* body) noexcept {
  if (--body->shareCount == 0) delete body;
}

namespace {

// Inserts unless a key equal to `key` (ignoring case) is there; a present key keeps its value and
// spelling. Allocates only for a new entry; the map's single-node insert changes nothing on failure.
void InsertNew(SIMapBody::Entries& entries, const AString& key, int32_t value) {
  auto place = entries.lower_bound(key);
  if (place == entries.end() || key < place->first) entries.emplace_hint(place, key, value);
}

}  // namespace

void InsertIntoOwnBody(SIMap map, const AString& key, int32_t value) {
  SIMapBody* body = *map;
  if (!body) {
    std::unique_ptr<SIMapBody> fresh(new SIMapBody());
    InsertNew(fresh->entries, key, value);
    *map = fresh.release();
    return;
  }
  if (body->shareCount == 1) {
    InsertNew(body->entries, key, value);
    return;
  }
  // Shared: the private copy is completed before the handle lets go of the shared body, so a
  // failure part-way leaves the handle on the shared body with its entries as they were.
  std::unique_ptr<SIMapBody> own(new SIMapBody());
  own->entries = body->entries;
  InsertNew(own->entries, key, value);
  ReleaseBody(body);
  *map = own.release();
}

}  // namespace varok
