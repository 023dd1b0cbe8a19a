// The fields of a guts class for short texts: the text kept inside the object in a room of fixed
// size, with no length field. The room's last unit tells the length: it holds how many units the
// room has left over behind the text (kLongest - length), which for a text that fills the room is
// 0 and so the text's own NUL. An object of this kind is the class's header and the room, with
// nothing else to pay for: the short texts that most tables hold take one small block each.
#ifndef VAROK_SRC_VALUES_SHORT_TEXT_HEAD_H
#define VAROK_SRC_VALUES_SHORT_TEXT_HEAD_H

#include <cstddef>
#include <cstdint>

#include "values/guts_object.h"

namespace varok {

// The bytes of the room of a class with the interfaces Primary and Secondary: 16 bytes, and the
// bytes the object's alignment would otherwise leave as padding behind them (its size is a
// multiple of a pointer's). On 64-bit targets that is a room of 20, on 32-bit ones of 16.
template <class Primary, class Secondary>
inline constexpr size_t kShortTextRoom = (kCountOffset<Primary, Secondary> + sizeof(int32_t) + 16 +
                                          sizeof(void*) - 1) /
                                             sizeof(void*) * sizeof(void*) -
                                         (kCountOffset<Primary, Secondary> + sizeof(int32_t));

// A text of at most kLongest units and its NUL, in a room of `RoomBytes` bytes.
template <class Unit, size_t RoomBytes>
struct ShortTextHead {
  static constexpr size_t kRoom = RoomBytes / sizeof(Unit);
  static constexpr uint32_t kLongest = static_cast<uint32_t>(kRoom - 1);
  static_assert(kRoom >= 2 && kRoom <= 128, "the last unit must be able to tell any length");

  // Room for a text of `length` units (at most kLongest), which the class then writes; its NUL
  // and the length are already in place.
  explicit ShortTextHead(uint32_t length) noexcept {
    text_[kLongest] = static_cast<Unit>(kLongest - length);
    text_[length] = Unit{0};
  }

  Unit* Payload() noexcept { return text_; }
  const Unit* Payload() const noexcept { return text_; }
  uint32_t PayloadLength() const noexcept {
    return kLongest - static_cast<uint32_t>(text_[kLongest]);
  }

  Unit text_[kRoom];
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_SHORT_TEXT_HEAD_H
