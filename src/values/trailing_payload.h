// A payload kept right after its guts object, in the object's own seam block: a text with its NUL,
// or a byte block. The block is allocated for the object and its payload together
// (GutsObject::Make asks the Head for TrailingBytesFor its length) and freed with the object, so
// the payload lives exactly as long as the object: a pointer to it that an accessor hands out is
// valid until the object's last Release.
#ifndef VAROK_SRC_VALUES_TRAILING_PAYLOAD_H
#define VAROK_SRC_VALUES_TRAILING_PAYLOAD_H

#include <cstddef>
#include <cstdint>

namespace varok {

// The fields of a guts class whose payload is `length` units followed by `Extra` more (a NUL),
// at least one unit in all (an empty byte block has storage too, so its address is never that of
// the next block), after the object. A Head of this kind is the object's last part and ends
// where the object ends (GutsObject checks it), so the payload starts right after the Head.
template <class Unit, uint32_t Extra>
struct TrailingPayload {
  explicit TrailingPayload(uint32_t length) noexcept : length_(length) {}

  // The bytes the payload of a text or block of `length` units takes.
  static uint64_t TrailingBytesFor(uint32_t length) noexcept {
    const uint64_t units = uint64_t{length} + Extra;
    return (units > 0 ? units : 1) * sizeof(Unit);
  }
  size_t TrailingBytes() const noexcept { return static_cast<size_t>(TrailingBytesFor(length_)); }

  Unit* Payload() noexcept { return reinterpret_cast<Unit*>(this + 1); }
  const Unit* Payload() const noexcept { return reinterpret_cast<const Unit*>(this + 1); }
  uint32_t PayloadLength() const noexcept { return length_; }

  const uint32_t length_;
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_TRAILING_PAYLOAD_H
