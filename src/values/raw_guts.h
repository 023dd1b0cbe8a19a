// RawGuts: the guts of a raw byte-block value, an immutable private copy of a caller's bytes.
// Such values have no text or number meaning: they read as true and 0.0 and order by their bytes.
#ifndef VAROK_SRC_VALUES_RAW_GUTS_H
#define VAROK_SRC_VALUES_RAW_GUTS_H

#include "values/guts_object.h"
#include "values/trailing_payload.h"

namespace varok {

// The fields of a RawGuts: its bytes after the object (at least one byte's storage, also for an
// empty block).
using RawHead = TrailingPayload<uint8_t, 0>;

class RawGuts final : public GutsObject<RawGuts, IVarDataRaw, NoSecondInterface, RawHead> {
 public:
  static constexpr char kClassName[] = "RawGuts";  // in the messages of checked builds
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}, {&IID_IVarDataRaw, false}};

  // A new object (count 1, owned by the caller) holding a copy of `length` bytes at `bytes`;
  // `bytes` may be null when `length` is 0. Null, with nothing allocated, when memory runs out.
  static RawGuts* Create(const void* bytes, uint32_t length) noexcept;

  // True: every object has its buffer, also an empty one.
  bool VRK_STDCALL ToBool() override;
  // 0.0: bytes have no number meaning.
  double VRK_STDCALL ToDouble() override;
  // Unsigned byte-wise order, a proper prefix first; answers -1, 0 or 1. `other` is a RawGuts.
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override;
  // Stores the buffer's address (borrowed, never null) and its length; answers true.
  bool VRK_STDCALL GetBytes(const uint8_t** bytes, uint32_t* length) override;

 private:
  friend class GutsObject<RawGuts, IVarDataRaw, NoSecondInterface, RawHead>;
  // Storage for `length` bytes, which Create then writes.
  explicit RawGuts(uint32_t length) noexcept : GutsObject(length) {}
  ~RawGuts() = default;  // the bytes go with the object's block
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_RAW_GUTS_H
