// UnicodeGuts: the guts of a UTF-16 string value, and NewUnicodeGuts.
//
// The object owns its text (length + 1 code units, after the object in its own block) and never
// changes it once copied. The length counts
// UTF-16 code units, so a character outside the basic plane counts two; it is recorded at creation
// and equals wcslen of the text.
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "values/guts_object.h"
#include "values/string_value_reading.h"
#include "values/trailing_payload.h"
#include "varok/exports.h"

namespace varok {
namespace {

const WideChar kEmptyWideText[] = {0};

// The fields of a UnicodeGuts: its text after the object, with a NUL after `length_` code units.
using UnicodeHead = TrailingPayload<WideChar, 1>;

class UnicodeGuts final
    : public GutsObject<UnicodeGuts, IVarDataUnicode, NoSecondInterface, UnicodeHead> {
 public:
  static constexpr char kClassName[] = "UnicodeGuts";  // in the messages of checked builds
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}, {&IID_IVarDataUnicode, false}};

  // A new object holding a copy of `text` (`length` code units and a NUL). Null when the object
  // cannot be allocated, or when the length does not fit the 32-bit length field.
  static UnicodeGuts* Copy(const WideChar* text, size_t length) {
    if (uint64_t{length} >= UINT32_MAX) return nullptr;
    UnicodeGuts* guts = Make(static_cast<uint32_t>(length));
    if (!guts) return nullptr;
    // Fits: the text itself is in memory.
    std::memcpy(guts->Payload(), text, (length + 1) * sizeof(WideChar));
    return guts;
  }

  bool VRK_STDCALL ToBool() override { return ReadStringAsBool(Payload()); }
  double VRK_STDCALL ToDouble() override { return ReadStringAsDouble(Payload()); }

  // `other` is another UnicodeGuts (the value code never passes anything else).
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override {
    return platform::_wcsicmp(Payload(), OfThisClass(other).Payload());
  }

  const WideChar* VRK_STDCALL Text() override { return Payload(); }
  uint32_t VRK_STDCALL Length() override { return length_; }

 private:
  friend class GutsObject<UnicodeGuts, IVarDataUnicode, NoSecondInterface, UnicodeHead>;

  // Storage for a text of `length` code units, which Copy then writes.
  explicit UnicodeGuts(uint32_t length) noexcept : GutsObject(length) {}
  ~UnicodeGuts() = default;  // the text goes with the object's block
};

}  // namespace

extern "C" IVarDataUnicode* NewUnicodeGuts(const WideChar* text) {
  if (!text) text = kEmptyWideText;  // null is a caller's error; it reads as the empty text
  return UnicodeGuts::Copy(text, platform::wcslen(text));
}

}  // namespace varok
