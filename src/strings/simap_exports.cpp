// The six SIMap exports. A handle is a cell from the allocation seam holding the body address
// (null until the first insertion); the cell belongs to one handle and goes with SIMapDestroy.
// SIMapFind also takes a presence query (SIMapQuery) in place of a handle, told by the lowest
// bit of the word it points at.
#include <cstdint>
#include <new>

#include "frame/allocation.h"
#include "strings/simap_body.h"
#include "varok/debug_check.h"
#include "varok/exports.h"

namespace varok {
namespace {

static_assert(alignof(SIMapBody) > SIMapQuery::kTag && kBlockAlignment > SIMapQuery::kTag,
              "a body's address never has the query's bit");

// A null handle or key is a caller's fault that checked builds name; the others read through it.
// So is a query given to a function other than SIMapFind.
#define VRK_CHECK_HANDLE(map, function) \
  VRK_DEBUG_CHECK((map) != nullptr, function ": a null SIMap handle (make one with SIMapCreate)")
#define VRK_CHECK_KEY(key, function) \
  VRK_DEBUG_CHECK((key) != nullptr, function ": a null AString key")
#define VRK_CHECK_NOT_QUERY(map, function) \
  VRK_DEBUG_CHECK(!IsQuery(map),           \
                  function ": a SIMapQuery in place of a handle (only SIMapFind takes one)")

// The word a handle (or a query) points at, as a number.
uintptr_t WordOf(SIMap map) noexcept { return reinterpret_cast<uintptr_t>(*map); }
bool IsQuery(SIMap map) noexcept { return (WordOf(map) & SIMapQuery::kTag) != 0; }

SIMap NewHandleCell(SIMapBody* body) noexcept {
  void* block = AllocateBlock(sizeof(SIMapBody*));
  if (!block) return nullptr;
  return new (block) SIMapBody*(body);
}

// The answer to a presence query: 1 with the value written into the query, or 0.
int32_t AnswerQuery(SIMap map, const AString& key) {
  SIMapQuery* query = reinterpret_cast<SIMapQuery*>(map);  // `map` is its first member's address
  const auto* body = reinterpret_cast<const SIMapBody*>(WordOf(map) & ~SIMapQuery::kTag);
  const int32_t* value = body ? body->Find(key) : nullptr;
  if (!value) return 0;
  query->value = *value;
  return 1;
}

}  // namespace

extern "C" {

SIMap SIMapCreate() { return NewHandleCell(nullptr); }

void SIMapInsert(SIMap map, const AString* key, int32_t value) {
  VRK_CHECK_HANDLE(map, "SIMapInsert");
  VRK_CHECK_KEY(key, "SIMapInsert");
  VRK_CHECK_NOT_QUERY(map, "SIMapInsert");
  InsertThroughHandle(map, *key, value);
}

// Reads only: a handle without a body is not given one, so that threads sharing a handle may all
// look names up through it.
int32_t SIMapFind(SIMap map, const AString* key) {
  VRK_CHECK_HANDLE(map, "SIMapFind");
  VRK_CHECK_KEY(key, "SIMapFind");
  if (IsQuery(map)) return AnswerQuery(map, *key);
  const SIMapBody* body = *map;
  const int32_t* value = body ? body->Find(*key) : nullptr;
  return value ? *value : -1;
}

uint32_t SIMapSize(SIMap map) {
  VRK_CHECK_HANDLE(map, "SIMapSize");
  VRK_CHECK_NOT_QUERY(map, "SIMapSize");
  const SIMapBody* body = *map;
  return body ? static_cast<uint32_t>(body->entries.size()) : 0;
}

SIMap SIMapCopy(SIMap map) {
  VRK_CHECK_HANDLE(map, "SIMapCopy");
  VRK_CHECK_NOT_QUERY(map, "SIMapCopy");
  SIMapBody* body = *map;
  SIMap copy = NewHandleCell(body);
  if (copy && body) body->shareCount.fetch_add(1, std::memory_order_relaxed);
  return copy;
}

void SIMapDestroy(SIMap map) {
  if (!map) return;
  VRK_CHECK_NOT_QUERY(map, "SIMapDestroy");
  if (SIMapBody* body = *map) ReleaseBody(body);
  FreeBlock(map);
}

}  // extern "C"
}  // namespace varok
