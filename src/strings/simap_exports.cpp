// The six SIMap exports. A handle is a cell from the allocation seam holding the body address
// (null until first use); the cell belongs to one handle and goes with SIMapDestroy.
#include <new>

#include "frame/allocation.h"
#include "strings/simap_body.h"
#include "varok/debug_check.h"
#include "varok/exports.h"

namespace varok {
namespace {

// A null handle or key is a caller's fault that checked builds name; the others read through it.
#define VRK_CHECK_HANDLE(map, function) \
  VRK_DEBUG_CHECK((map) != nullptr, function ": a null SIMap handle (make one with SIMapCreate)")
#define VRK_CHECK_KEY(key, function) \
  VRK_DEBUG_CHECK((key) != nullptr, function ": a null AString key")

SIMap NewHandleCell(SIMapBody* body) noexcept {
  void* block = AllocateBlock(sizeof(SIMapBody*));
  if (!block) return nullptr;
  return new (block) SIMapBody*(body);
}

}  // namespace

extern "C" {

SIMap SIMapCreate() { return NewHandleCell(nullptr); }

void SIMapInsert(SIMap map, const AString* key, int32_t value) {
  VRK_CHECK_HANDLE(map, "SIMapInsert");
  VRK_CHECK_KEY(key, "SIMapInsert");
  InsertIntoOwnBody(map, *key, value);
}

int32_t SIMapFind(SIMap map, const AString* key) {
  VRK_CHECK_HANDLE(map, "SIMapFind");
  VRK_CHECK_KEY(key, "SIMapFind");
  const SIMapBody* body = BodyOf(map);
  const int32_t* value = body ? body->Find(*key) : nullptr;
  return value ? *value : -1;
}

uint32_t SIMapSize(SIMap map) {
  VRK_CHECK_HANDLE(map, "SIMapSize");
  const SIMapBody* body = BodyOf(map);
  return body ? static_cast<uint32_t>(body->entries.size()) : 0;
}

SIMap SIMapCopy(SIMap map) {
  VRK_CHECK_HANDLE(map, "SIMapCopy");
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
