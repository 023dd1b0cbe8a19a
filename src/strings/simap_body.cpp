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

SIMapBody::Place SIMapBody::Locate(const AString& key) const {
  const CallerKey caller(key);
  auto first = entries.lower_bound(caller);
  return {first, first != entries.end() && !entries.key_comp()(caller, first->first)};
}

const int32_t* SIMapBody::Find(const AString& key) const {
  const Place place = Locate(key);
  return place.found ? &place.at->second : nullptr;
}

void SIMapBody::InsertNew(const AString& key, int32_t value) {
  const Place place = Locate(key);
  if (!place.found) entries.emplace_hint(place.at, key, value);
}

void InsertIntoOwnBody(SIMap map, const AString& key, int32_t value) {
  SIMapBody* body = *map;
  if (!body) {
    std::unique_ptr<SIMapBody> fresh(new SIMapBody());
    fresh->InsertNew(key, value);
    *map = fresh.release();
    return;
  }
  if (body->shareCount == 1) {
    body->InsertNew(key, value);
    return;
  }
  // Shared: the private copy is completed before the handle lets go of the shared body, so a
  // failure part-way leaves the handle on the shared body with its entries as they were.
  std::unique_ptr<SIMapBody> own(new SIMapBody());
  own->entries = body->entries;
  own->InsertNew(key, value);
  ReleaseBody(body);
  *map = own.release();
}

}  // namespace varok
