// The six SIMap exports. A handle is a cell from the allocation seam holding the body address
// (null until first use); the cell belongs to one handle and goes with SIMapDestroy.
#include <new>

#include "frame/allocation.h"
#include "strings/simap_body.h"
#include "varok/exports.h"

namespace varok {
namespace {

SIMap NewHandleCell(SIMapBody* body) noexcept {
  void* block = AllocateBlock(sizeof(SIMapBody*));
  if (!block) return nullptr;
  return new (block) SIMapBody*(body);
}

}  // namespace

extern "C" {

SIMap SIMapCreate() { return NewHandleCell(nullptr); }

void SIMapInsert(SIMap map, const AString* key, int32_t value) {
  InsertIntoOwnBody(map, *key, value);
}

int32_t SIMapFind(SIMap map, const AString* key) {
  const SIMapBody* body = BodyOf(map);
  const int32_t* value = body ? body->Find(*key) : nullptr;
  return value ? *value : -1;
}

uint32_t SIMapSize(SIMap map) {
  const SIMapBody* body = BodyOf(map);
  return body ? static_cast<uint32_t>(body->entries.size()) : 0;
}

SIMap SIMapCopy(SIMap map) {
  SIMapBody* body = *map;
  SIMap copy = NewHandleCell(body);
  if (copy && body) ++body->shareCount;
  return copy;
}

void SIMapDestroy(SIMap map) {
  if (!map) return;
  if (SIMapBody* body = *map) ReleaseBody(body);
  FreeBlock(map);
}

}  // extern "C"
}  // namespace varok
