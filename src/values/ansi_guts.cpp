// AnsiGuts: the guts of a narrow string value, and NewAnsiGuts.
//
// One object, two interface pointers: IVarDataAnsi (the value view, and the object's identity)
// and IAnsiGuts (the string operations); both share the one count of GutsObject. The object owns
// its text (length + 1 bytes: inside the object when they fit its inline room, else a block from
// the allocation seam) and never changes it once built; the recorded length always equals strlen
// of the text. Every building operation writes the new text once, into the new object's own
// storage; the new object is answered through its IAnsiGuts pointer with count 1 owned by the
// caller. Argument texts are only read.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "values/guts_object.h"
#include "values/inline_payload.h"
#include "values/own_ansi_text.h"
#include "values/string_value_reading.h"
#include "varok/exports.h"

namespace varok {
namespace {

const char kEmptyText[] = "";

const char* OrEmpty(const char* text) { return text ? text : kEmptyText; }

// Byte-wise comparison of unsigned bytes: -1, 0 or 1; a proper prefix orders first.
int32_t CompareBytes(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
    if (*x == 0) return 0;
  }
}

// The fields of an AnsiGuts, before its count: its text, with a NUL after `length_` bytes.
using AnsiHead = PayloadHead<char, kHeadRoom<IVarDataAnsi, IAnsiGuts>, 1>;

class AnsiGuts final : public GutsObject<AnsiGuts, IVarDataAnsi, IAnsiGuts, AnsiHead> {
 public:
  static constexpr char kClassName[] = "AnsiGuts";  // in the messages of checked builds
  static constexpr InterfaceEntry kInterfaces[] = {{&IID_IUnknown, false},
                                                   {&IID_IVarDataGuts, false},
                                                   {&IID_IVarDataAnsi, false},
                                                   {&IID_IAnsiGuts, true}};

  // A new object whose text has `length` bytes, written by fill(buffer) into its storage, whose
  // NUL is already in place. Null when the object or its text's block cannot be allocated
  // (nothing is then left allocated), or when the length does not fit the 32-bit length field.
  template <class Fill>
  static AnsiGuts* Build(uint64_t length, Fill fill) {
    if (length >= UINT32_MAX) return nullptr;
    AnsiGuts* guts = Make(static_cast<uint32_t>(length));
    if (!guts) return nullptr;
    guts->payload_[length] = '\0';
    fill(guts->payload_);
    return guts;
  }

  // A new object holding a copy of `text`.
  static AnsiGuts* Copy(const char* text, uint64_t length) {
    return Build(length, [&](char* out) { std::memcpy(out, text, static_cast<size_t>(length)); });
  }

  // --- IVarDataAnsi ---

  bool VRK_STDCALL ToBool() override { return ReadStringAsBool(payload_); }
  double VRK_STDCALL ToDouble() override { return ReadStringAsDouble(payload_); }

  // `other` is the IVarDataGuts view of another AnsiGuts (the value code never passes anything
  // else), which is also its first base, so its data is read directly.
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override {
    return platform::_stricmp(payload_, OrEmpty(OfThisClass(other).payload_));
  }

  // Both interfaces' Text and Length.
  const char* VRK_STDCALL Text() override { return payload_; }
  uint32_t VRK_STDCALL Length() override { return length_; }

  // --- IAnsiGuts ---

  int32_t VRK_STDCALL CompareNoCase(const char* text) override {
    return platform::_stricmp(payload_, OrEmpty(text));
  }
  int32_t VRK_STDCALL CompareNoCase(IAnsiGuts* other) override {
    return platform::_stricmp(payload_, TextOf(other));
  }
  int32_t VRK_STDCALL CompareExact(const char* text) override {
    return CompareBytes(payload_, OrEmpty(text));
  }
  int32_t VRK_STDCALL CompareExact(IAnsiGuts* other) override {
    return CompareBytes(payload_, TextOf(other));
  }

  IAnsiGuts* VRK_STDCALL ToLower() override { return Converted(&platform::_strlwr); }
  IAnsiGuts* VRK_STDCALL ToUpper() override { return Converted(&platform::_strupr); }

  // A null text reads as the empty text.
  IAnsiGuts* VRK_STDCALL Concat(const char* text) override {
    text = OrEmpty(text);
    return Joined(text, std::strlen(text));
  }

  // A null argument reads as the empty text; the argument's recorded length is trusted.
  IAnsiGuts* VRK_STDCALL Concat(IAnsiGuts* other) override {
    return other ? Joined(OrEmpty(other->Text()), other->Length()) : Joined(kEmptyText, 0);
  }

  // n beyond the length takes the whole text.
  IAnsiGuts* VRK_STDCALL Left(uint32_t n) override { return Part(0, n < length_ ? n : length_); }
  IAnsiGuts* VRK_STDCALL Right(uint32_t n) override {
    uint32_t count = n < length_ ? n : length_;
    return Part(length_ - count, count);
  }

  // A start beyond the length gives the empty text; a range running past the end stops there,
  // and the length recorded is the length copied.
  IAnsiGuts* VRK_STDCALL Mid(uint32_t start, uint32_t count) override {
    if (start > length_) start = length_;
    uint32_t available = length_ - start;
    return Part(start, count < available ? count : available);
  }

  // Each run starts with toupper of its first byte (letter or not); the letters that follow are
  // lowered; the non-letters after them are copied and end the run. Bytes are classified and
  // converted as unsigned values in the current locale.
  IAnsiGuts* VRK_STDCALL Capitalize() override {
    return Build(length_, [this](char* out) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(payload_);
      while (*p) {
        *out++ = static_cast<char>(std::toupper(*p++));
        while (std::isalpha(*p)) *out++ = static_cast<char>(std::tolower(*p++));
        while (*p && !std::isalpha(*p)) *out++ = static_cast<char>(*p++);
      }
    });
  }

 private:
  friend class GutsObject<AnsiGuts, IVarDataAnsi, IAnsiGuts, AnsiHead>;

  // Storage for a text of `length` bytes, which the building operation then writes.
  explicit AnsiGuts(uint32_t length) : GutsObject(length) {}
  ~AnsiGuts() = default;  // the Head gives back the text's block, if any

  static const char* TextOf(IAnsiGuts* other) {
    return other ? OrEmpty(other->Text()) : kEmptyText;
  }

  // A copy of the text converted in place by the run-time's `convert`.
  IAnsiGuts* Converted(char* (*convert)(char*)) {
    return Build(length_, [&](char* out) {
      std::memcpy(out, payload_, length_);
      convert(out);
    });
  }

  IAnsiGuts* Joined(const char* tail, uint64_t tailLength) {
    return Build(uint64_t{length_} + tailLength, [&](char* out) {
      std::memcpy(out, payload_, length_);
      std::memcpy(out + length_, tail, static_cast<size_t>(tailLength));
    });
  }

  // Callers keep start + count within the text.
  IAnsiGuts* Part(uint32_t start, uint32_t count) {
    return Build(count, [&](char* out) { std::memcpy(out, payload_ + start, count); });
  }
};

}  // namespace

const char* OwnAnsiText(IVarDataGuts* guts) noexcept {
  AnsiGuts* own = AnsiGuts::IfThisClass(guts);
  return own ? own->Text() : nullptr;
}

extern "C" IVarDataAnsi* NewAnsiGuts(const char* text) {
  text = OrEmpty(text);  // null is a caller's error; it reads as the empty text
  return AnsiGuts::Copy(text, std::strlen(text));
}

}  // namespace varok
