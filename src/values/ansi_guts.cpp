// AnsiGuts and ShortAnsiGuts: the guts of a narrow string value, and NewAnsiGuts.
//
// One object, two interface pointers: IVarDataAnsi (the value view, and the object's identity)
// and IAnsiGuts (the string operations); both share the one count of GutsObject. The object owns
// its text (length + 1 bytes, in the object's own block: values/ansi_heads.h) and never changes it
// once built. Two classes share every operation (AnsiOperations) and differ only in where the
// text lies: ShortAnsiGuts keeps a text of up to ShortAnsiHead::kLongest bytes inside the object,
// AnsiGuts a longer one after it. The class follows from the length alone, and nothing a caller
// sees depends on it: the slots, the answers and the pointers handed out are the same, Compare
// reads another string of either class, and OwnAnsiText reads both. Every building operation
// writes the new text once, into the new object's own storage; the new object is answered through
// its IAnsiGuts pointer with count 1 owned by the caller. Argument texts are only read.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "values/ansi_heads.h"
#include "values/guts_object.h"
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

// A new string (count 1, owned by the caller) of the class its `length` calls for, whose text
// fill(buffer) writes into its storage, where the NUL is already in place; answered as
// Interface. Null when the object cannot be allocated, or when the length does not fit the 32-bit
// length field.
template <class Interface, class Fill>
Interface* BuildAnsi(uint64_t length, Fill fill);

// Every operation of both classes. Derived is the class, Head its fields.
template <class Derived, class Head>
class AnsiOperations : public GutsObject<Derived, IVarDataAnsi, IAnsiGuts, Head> {
  using Base = GutsObject<Derived, IVarDataAnsi, IAnsiGuts, Head>;

 public:
  static constexpr InterfaceEntry kInterfaces[] = {{&IID_IUnknown, false},
                                                   {&IID_IVarDataGuts, false},
                                                   {&IID_IVarDataAnsi, false},
                                                   {&IID_IAnsiGuts, true}};

  // A new object of this class for a text of `length` bytes, which fill(buffer) writes; null when
  // the object cannot be allocated.
  template <class Fill>
  static Derived* MakeFilled(uint32_t length, Fill& fill) {
    Derived* guts = Derived::Make(length);
    if (!guts) return nullptr;
    guts->Payload()[length] = '\0';
    fill(guts->Payload());
    return guts;
  }

  // --- IVarDataAnsi ---

  bool VRK_STDCALL ToBool() override { return ReadStringAsBool(this->Payload()); }
  double VRK_STDCALL ToDouble() override { return ReadStringAsDouble(this->Payload()); }

  // `other` is the IVarDataGuts view of another string of either class (the value code never
  // passes anything else), read in place.
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override {
    const char* theirs = OwnAnsiText(other);
    VRK_DEBUG_CHECK(theirs != nullptr,
                    "guts of another class compared as this one: two classes under one kind code");
    return platform::_stricmp(this->Payload(), OrEmpty(theirs));
  }

  // Both interfaces' Text and Length.
  const char* VRK_STDCALL Text() override { return this->Payload(); }
  uint32_t VRK_STDCALL Length() override { return this->PayloadLength(); }

  // --- IAnsiGuts ---

  int32_t VRK_STDCALL CompareNoCase(const char* text) override {
    return platform::_stricmp(this->Payload(), OrEmpty(text));
  }
  int32_t VRK_STDCALL CompareNoCase(IAnsiGuts* other) override {
    return platform::_stricmp(this->Payload(), TextOf(other));
  }
  int32_t VRK_STDCALL CompareExact(const char* text) override {
    return CompareBytes(this->Payload(), OrEmpty(text));
  }
  int32_t VRK_STDCALL CompareExact(IAnsiGuts* other) override {
    return CompareBytes(this->Payload(), TextOf(other));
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
  IAnsiGuts* VRK_STDCALL Left(uint32_t n) override {
    const uint32_t length = this->PayloadLength();
    return Part(0, n < length ? n : length);
  }
  IAnsiGuts* VRK_STDCALL Right(uint32_t n) override {
    const uint32_t length = this->PayloadLength();
    const uint32_t count = n < length ? n : length;
    return Part(length - count, count);
  }

  // A start beyond the length gives the empty text; a range running past the end stops there,
  // and the length recorded is the length copied.
  IAnsiGuts* VRK_STDCALL Mid(uint32_t start, uint32_t count) override {
    const uint32_t length = this->PayloadLength();
    if (start > length) start = length;
    const uint32_t available = length - start;
    return Part(start, count < available ? count : available);
  }

  // Each run starts with toupper of its first byte (letter or not); the letters that follow are
  // lowered; the non-letters after them are copied and end the run. Bytes are classified and
  // converted as unsigned values in the current locale.
  IAnsiGuts* VRK_STDCALL Capitalize() override {
    return BuildAnsi<IAnsiGuts>(this->PayloadLength(), [this](char* out) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(this->Payload());
      while (*p) {
        *out++ = static_cast<char>(std::toupper(*p++));
        while (std::isalpha(*p)) *out++ = static_cast<char>(std::tolower(*p++));
        while (*p && !std::isalpha(*p)) *out++ = static_cast<char>(*p++);
      }
    });
  }

 protected:
  // Storage for a text of `length` bytes, which the building operation then writes.
  explicit AnsiOperations(uint32_t length) noexcept : Base(length) {}
  ~AnsiOperations() = default;

 private:
  static const char* TextOf(IAnsiGuts* other) {
    return other ? OrEmpty(other->Text()) : kEmptyText;
  }

  // A copy of the text converted in place by the run-time's `convert`.
  IAnsiGuts* Converted(char* (*convert)(char*)) {
    const uint32_t length = this->PayloadLength();
    return BuildAnsi<IAnsiGuts>(length, [&](char* out) {
      std::memcpy(out, this->Payload(), length);
      convert(out);
    });
  }

  IAnsiGuts* Joined(const char* tail, uint64_t tailLength) {
    const uint32_t length = this->PayloadLength();
    return BuildAnsi<IAnsiGuts>(uint64_t{length} + tailLength, [&](char* out) {
      std::memcpy(out, this->Payload(), length);
      std::memcpy(out + length, tail, static_cast<size_t>(tailLength));
    });
  }

  // Callers keep start + count within the text.
  IAnsiGuts* Part(uint32_t start, uint32_t count) {
    return BuildAnsi<IAnsiGuts>(
        count, [&](char* out) { std::memcpy(out, this->Payload() + start, count); });
  }
};

// A string of up to ShortAnsiHead::kLongest bytes, inside the object.
class ShortAnsiGuts final : public AnsiOperations<ShortAnsiGuts, ShortAnsiHead> {
 public:
  static constexpr char kClassName[] = "ShortAnsiGuts";  // in the messages of checked builds

 private:
  friend class GutsObject<ShortAnsiGuts, IVarDataAnsi, IAnsiGuts, ShortAnsiHead>;
  explicit ShortAnsiGuts(uint32_t length) noexcept : AnsiOperations(length) {}
  ~ShortAnsiGuts() = default;
};

// A longer string, after the object in its block.
class AnsiGuts final : public AnsiOperations<AnsiGuts, AnsiHead> {
 public:
  static constexpr char kClassName[] = "AnsiGuts";  // in the messages of checked builds

 private:
  friend class GutsObject<AnsiGuts, IVarDataAnsi, IAnsiGuts, AnsiHead>;
  explicit AnsiGuts(uint32_t length) noexcept : AnsiOperations(length) {}
  ~AnsiGuts() = default;  // the text goes with the object's block
};

template <class Interface, class Fill>
Interface* BuildAnsi(uint64_t length, Fill fill) {
  if (length >= UINT32_MAX) return nullptr;
  const auto bytes = static_cast<uint32_t>(length);
  if (bytes <= ShortAnsiHead::kLongest) return ShortAnsiGuts::MakeFilled(bytes, fill);
  return AnsiGuts::MakeFilled(bytes, fill);
}

// A new string holding a copy of `text`.
IVarDataAnsi* CopyAnsi(const char* text, uint64_t length) {
  return BuildAnsi<IVarDataAnsi>(
      length, [&](char* out) { std::memcpy(out, text, static_cast<size_t>(length)); });
}

}  // namespace

const char* OwnAnsiText(IVarDataGuts* guts) noexcept {
  if (ShortAnsiGuts* own = ShortAnsiGuts::IfThisClass(guts)) return own->Text();
  if (AnsiGuts* own = AnsiGuts::IfThisClass(guts)) return own->Text();
  return nullptr;
}

extern "C" IVarDataAnsi* NewAnsiGuts(const char* text) {
  text = OrEmpty(text);  // null is a caller's error; it reads as the empty text
  return CopyAnsi(text, std::strlen(text));
}

}  // namespace varok
