#include "values/raw_guts.h"

#include <cstring>

#include "varok/exports.h"

namespace varok {

RawGuts* RawGuts::Create(const void* bytes, uint32_t length) noexcept {
  // An empty block still gets storage of its own (one byte, never read), so GetBytes never hands
  // out null, nor the address just past the object's block.
  RawGuts* guts = Make(length);
  if (!guts) return nullptr;
  if (length) std::memcpy(guts->Payload(), bytes, length);
  return guts;
}

bool VRK_STDCALL RawGuts::ToBool() { return true; }

double VRK_STDCALL RawGuts::ToDouble() { return 0.0; }

int32_t VRK_STDCALL RawGuts::Compare(IVarDataGuts* other) {
  const RawGuts& that = OfThisClass(other);
  uint32_t common = length_ < that.length_ ? length_ : that.length_;
  // memcmp compares as unsigned char, which is the order wanted; only its sign is used.
  int bytes = common ? std::memcmp(Payload(), that.Payload(), common) : 0;
  if (bytes != 0) return bytes < 0 ? -1 : 1;
  if (length_ == that.length_) return 0;
  return length_ < that.length_ ? -1 : 1;
}

bool VRK_STDCALL RawGuts::GetBytes(const uint8_t** bytes, uint32_t* length) {
  *bytes = Payload();
  *length = length_;
  return true;
}

extern "C" VRK_API IVarDataRaw* NewRawGuts(const void* bytes, uint32_t length) {
  return RawGuts::Create(bytes, length);
}

}  // namespace varok
