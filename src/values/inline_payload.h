// Payloads kept inside their guts object when they are short: a text with its NUL, or a byte
// block, of at most the inline room of the class's Head, and in a seam block of their own when
// longer. The object owns either, so the payload lives exactly as long as the object: a pointer
// to it that an accessor hands out is valid until the object's last Release, as a pointer into a
// separate block always was.
#ifndef VAROK_SRC_VALUES_INLINE_PAYLOAD_H
#define VAROK_SRC_VALUES_INLINE_PAYLOAD_H

#include <cstddef>
#include <cstdint>

#include "frame/allocation.h"

namespace varok {

// The units of inline room in a Head of `Room` bytes that also holds the payload's address and
// its 32-bit length.
template <class Unit, size_t Room>
inline constexpr size_t kInlineUnits = (Room - sizeof(Unit*) - sizeof(uint32_t)) / sizeof(Unit);

// Where a payload of `units` units goes: `room`, when it fits, else a new seam block; null when
// that block cannot be allocated.
template <class Unit, size_t Units>
Unit* PlacePayload(Unit (&room)[Units], size_t units) noexcept {
  if (units <= Units) return room;
  return static_cast<Unit*>(AllocateBlock(units * sizeof(Unit)));
}

// Gives back what PlacePayload answered for `room`: its block, if any.
template <class Unit, size_t Units>
void FreePayload(Unit* payload, const Unit (&room)[Units]) noexcept {
  if (payload != room) FreeBlock(payload);
}

// The fields of a guts class whose payload is `length` units followed by `Extra` more (a NUL),
// at least one unit in all (an empty byte block has storage too, so its address is never
// null), in a Head of `Room` bytes. payload_ is null when the payload's block could not be
// allocated (Placed() false: GutsObject::Make then frees the object and answers null).
template <class Unit, size_t Room, uint32_t Extra>
struct PayloadHead {
  static constexpr size_t kInlineCapacity = kInlineUnits<Unit, Room>;

  explicit PayloadHead(uint32_t length) noexcept
      : payload_(PlacePayload(inline_, Extra + size_t{length} > 0 ? Extra + size_t{length} : 1)),
        length_(length) {}
  ~PayloadHead() { FreePayload(payload_, inline_); }
  bool Placed() const noexcept { return payload_ != nullptr; }
  PayloadHead(const PayloadHead&) = delete;
  PayloadHead& operator=(const PayloadHead&) = delete;

  Unit* const payload_;  // inline_ or an owned seam block
  const uint32_t length_;
  Unit inline_[kInlineCapacity];
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_INLINE_PAYLOAD_H
