// UnicodeGuts: the guts of a UTF-16 string value, and NewUnicodeGuts.
//
// The object owns its text buffer (length + 1 code units from the allocation seam) and never
// changes it. The length counts UTF-16 code units, so a character outside the basic plane counts
// two; it is recorded at creation and equals wcslen of the text.
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "values/guts_object.h"
#include "values/string_value_reading.h"
#include "varok/exports.h"

namespace varok {
namespace {

const WideChar kEmptyWideText[] = {0};

class UnicodeGuts final : public GutsObject<UnicodeGuts, IVarDataUnicode> {
 public:
  static constexpr char kClassName[] = "UnicodeGuts";  // in the messages of checked builds
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}, {&IID_IVarDataUnicode, false}};

  // A new object holding a copy of `text` (`length` code units and a NUL). Null when the buffer
  // or the object cannot be allocated (nothing is then left allocated), or when the length does
  // not fit the 32-bit length field.
  static UnicodeGuts* Copy(const WideChar* text, size_t length) {
    if (uint64_t{length} >= UINT32_MAX) return nullptr;
    const size_t bytes = (length + 1) * sizeof(WideChar);  // fits: the text itself is in memory
    WideChar* buffer = static_cast<WideChar*>(AllocateBlock(bytes));
    if (!buffer) return nullptr;
    std::memcpy(buffer, text, bytes);
    UnicodeGuts* guts = Make(buffer, static_cast<uint32_t>(length));
    if (!guts) FreeBlock(buffer);
    return guts;
  }

  bool VRK_STDCALL ToBool() override { return ReadStringAsBool(text_); }
  double VRK_STDCALL ToDouble() override { return ReadStringAsDouble(text_); }

  // `other` is another UnicodeGuts (the value code never passes anything else).
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override {
    const WideChar* theirs = OfThisClass(other).text_;
    return platform::_wcsicmp(text_, theirs ? theirs : kEmptyWideText);
  }

  const WideChar* VRK_STDCALL Text() override { return text_; }
  uint32_t VRK_STDCALL Length() override { return length_; }

 private:
  friend class GutsObject<UnicodeGuts, IVarDataUnicode>;

  // Takes over `text` (length + 1 code units from AllocateBlock, NUL-terminated).
  UnicodeGuts(WideChar* text, uint32_t length) : text_(text), length_(length) {}
  ~UnicodeGuts() { FreeBlock(text_); }

  WideChar* const text_;
  const uint32_t length_;
};

}  // namespace

extern "C" IVarDataUnicode* NewUnicodeGuts(const WideChar* text) {
  if (!text) text = kEmptyWideText;  // null is a caller's error; it reads as the empty text
  return UnicodeGuts::Copy(text, platform::wcslen(text));
}

}  // namespace varok
