#include "strings/simap_body.h"

#include <memory>
#include <tuple>
#include <utility>

namespace varok {

void ReleaseBody(SIMapBody* body) noexcept {
  if (body->shareCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete body;
}

const int32_t* SIMapBody::Find(const AString& key) const {
  const Place place = Locate(CallerKey(key));
  return place.found ? &place.at->second : nullptr;
}

void SIMapBody::InsertAt(const Place& place, const CallerKey& key, int32_t value) {
  entries.emplace_hint(place.at, std::piecewise_construct, std::forward_as_tuple(key),
                       std::forward_as_tuple(value));
}

void InsertThroughHandle(SIMap map, const AString& key, int32_t value) {
  const SIMapBody::CallerKey caller(key);
  SIMapBody* body = *map;
  if (!body) {
    std::unique_ptr<SIMapBody> fresh(new SIMapBody());
    fresh->InsertAt(fresh->Locate(caller), caller, value);
    *map = fresh.release();
    return;
  }
  const SIMapBody::Place place = body->Locate(caller);
  if (place.found) return;  // an equal key keeps its entry: a shared body need not be copied
  // A count of 1 cannot rise meanwhile: only a copy of this handle could raise it, and this
  // thread has the handle to itself. Handles of the body destroyed on other threads have
  // released their reads of it (the acquire load pairs with their decrement).
  if (body->shareCount.load(std::memory_order_acquire) == 1) {
    body->InsertAt(place, caller, value);
    return;
  }
  // Shared: the private copy is completed before the handle lets go of the shared body, so a
  // failure part-way leaves the handle on the shared body with its entries as they were.
  std::unique_ptr<SIMapBody> own(new SIMapBody());
  own->entries = body->entries;
  own->InsertAt(own->Locate(caller), caller, value);
  ReleaseBody(body);
  *map = own.release();
}

}  // namespace varok
