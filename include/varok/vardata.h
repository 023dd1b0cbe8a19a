// varok/vardata.h: VarData, the 12-byte tagged value.
//
// A VarData is a 32-bit type word and an 8-byte payload that holds a boolean, a double, a time
// count, or a guts pointer. The layout is shared with separately built modules and is the same on
// every target. All of this class is inline code that client modules compile too.
//
// Ownership invariant: when the kind code has GutsFlag and the pointer is not null, the value owns
// exactly one reference to the guts; copying adds one, destroying or overwriting gives it back.
// A VarData record is not locked: one record must not be written by two threads at once, but
// distinct records that share guts may be used on different threads.
#ifndef VAROK_VARDATA_H
#define VAROK_VARDATA_H

#include <cstring>

#include "varok/debug_check.h"
#include "varok/guts.h"

namespace varok {

// Flag bits of the kind code (the low 16 bits of the type word).
constexpr uint16_t GutsFlag = 0x1000;   // payload holds a guts pointer (or null)
constexpr uint16_t IndexFlag = 0x2000;  // the guts answers IVarDataSequence

// Kind codes, flags included. Raw byte and cell values use client-chosen codes with GutsFlag.
constexpr uint16_t KindEmpty = 0;
constexpr uint16_t KindMissing = 1;
constexpr uint16_t KindBool = 2;
constexpr uint16_t KindDouble = 3;
constexpr uint16_t KindTime = 4;
// Two codes that the library never makes but reads: a blank has no payload and every blank equals
// every other; an opaque word is a 32-bit word that reads as false and 0.0 and compares by the
// word (the generic rule of Compare).
constexpr uint16_t KindBlank = 8;
constexpr uint16_t KindOpaqueWord = 11;
constexpr uint16_t KindAnsi = GutsFlag | 5;
constexpr uint16_t KindUnicode = GutsFlag | 6;
constexpr uint16_t KindSequence = IndexFlag | GutsFlag | 7;

constexpr uint64_t kNanosecondsPerDay = 86400000000000ull;

#pragma pack(push, 4)
class VarData {
 public:
  // Payload, interpreted by the kind code. On 64-bit targets the guts pointer fills all 8 bytes.
  union Payload {
    uint8_t boolean;       // KindBool: 0 false, anything else true
    double number;         // KindDouble
    uint64_t nanoseconds;  // KindTime, low 32 bits first
    IVarDataGuts* guts;    // GutsFlag kinds
    uint64_t bits;         // all 8 bytes
  };

  uint32_t type;    // low 16 bits: kind code with flags; high 16 bits: not read by the library
  Payload payload;  // directly behind the type word

  // A KindEmpty value with a zero payload.
  VarData() noexcept : type(KindEmpty) { payload.bits = 0; }

  // Values without guts, payload in place: KindMissing (what a sequence answers beyond its end,
  // payload zero), a boolean (byte 1 or 0), a double, and a time count in nanoseconds.
  static VarData Missing() noexcept { return WithType(KindMissing); }
  static VarData Bool(bool value) noexcept {
    VarData v = WithType(KindBool);
    v.payload.boolean = value ? 1 : 0;
    return v;
  }
  static VarData Double(double value) noexcept {
    VarData v = WithType(KindDouble);
    v.payload.number = value;
    return v;
  }
  static VarData Time(uint64_t nanoseconds) noexcept {
    VarData v = WithType(KindTime);
    v.payload.nanoseconds = nanoseconds;
    return v;
  }
  // Takes over the caller's reference to `guts` (no AddRef). `kind` must carry GutsFlag
  // (checked in checked builds): without it the value would neither count nor release the guts.
  static VarData Adopt(uint16_t kind, IVarDataGuts* guts) noexcept {
    VRK_DEBUG_CHECK((kind & GutsFlag) != 0,
                    "VarData::Adopt: the kind has no GutsFlag, the guts would leak");
    VarData v = WithType(kind);
    v.payload.guts = guts;
    return v;
  }

  // Takes over the reference that `image` owns (no AddRef): the value has its 12 bytes.
  static VarData AdoptImage(const VarDataImage& image) noexcept {
    VarData v;
    v.type = image.type;
    std::memcpy(&v.payload, image.payload, sizeof v.payload);
    return v;
  }
  // Hands this value's reference to the answered image (no count changes) and leaves the value
  // KindEmpty.
  VarDataImage TakeImage() noexcept {
    VarDataImage image;
    image.type = type;
    std::memcpy(image.payload, &payload, sizeof image.payload);
    type = KindEmpty;
    payload.bits = 0;
    return image;
  }

  // Copies all 12 bytes; the guts, if any, gain a reference.
  VarData(const VarData& other) noexcept : type(other.type), payload(other.payload) {
    AddRefGuts();
  }

  // Takes over the other value's reference; the other is left KindEmpty. No count changes.
  VarData(VarData&& other) noexcept : type(other.type), payload(other.payload) {
    other.type = KindEmpty;
    other.payload.bits = 0;
  }

  // Net effect: one more reference on the source's guts, one less on this value's old guts. The
  // source is copied before the old guts are released, so it stays valid even when only those
  // old guts kept it alive (an element of the sequence this value held).
  VarData& operator=(const VarData& source) noexcept {
    if (this == &source) return *this;
    if (!(type & GutsFlag)) {
      type = source.type;
      payload = source.payload;
      AddRefGuts();
      return *this;
    }
    VarData keep(source);
    ReleaseGuts();
    type = keep.type;
    payload = keep.payload;
    AddRefGuts();
    return *this;
  }

  // Takes over the source's reference, then releases this value's old guts.
  VarData& operator=(VarData&& source) noexcept {
    if (this == &source) return *this;
    VarData taken(static_cast<VarData&&>(source));
    ReleaseGuts();
    type = taken.type;
    payload = taken.payload;
    taken.type = KindEmpty;
    taken.payload.bits = 0;
    return *this;
  }

  // Releases the guts, if any, and clears the pointer; the type word stays. Destroying twice
  // therefore releases once. The pointer is cleared through a volatile store, which the compiler
  // may not drop as a store into an object whose lifetime ends.
  ~VarData() {
    if ((type & GutsFlag) && payload.guts) {
      IVarDataGuts* guts = payload.guts;
      // Through the union, whose alignment (4) the compiler knows; a plain pointer to the member
      // would claim 8-byte alignment on 64-bit targets.
      static_cast<volatile Payload&>(payload).guts = nullptr;
      guts->Release();
    }
  }

  // The kind code: the low 16 bits of the type word, flags included.
  uint16_t Kind() const noexcept { return static_cast<uint16_t>(type & 0xFFFFu); }
  // The guts pointer when the kind has GutsFlag, else null (borrowed).
  IVarDataGuts* Guts() const noexcept { return (type & GutsFlag) ? payload.guts : nullptr; }

  // The value as a boolean: false for empty, missing and opaque-word values; a double is true
  // unless zero or NaN.
  bool ToBool() const {
    switch (Kind()) {
      case KindEmpty:
      case KindMissing:
      case KindOpaqueWord: return false;
      case KindBool: return payload.boolean != 0;
      case KindDouble: return payload.number != 0.0 && payload.number == payload.number;
      case KindTime: return payload.nanoseconds != 0;
      default: {
        IVarDataGuts* guts = Guts();
        return guts ? guts->ToBool() : false;
      }
    }
  }

  // The value as a double: 0.0 for empty, missing and opaque-word values; a time count as a
  // number of days.
  double ToDouble() const {
    switch (Kind()) {
      case KindEmpty:
      case KindMissing:
      case KindOpaqueWord: return 0.0;
      case KindBool: return payload.boolean != 0 ? 1.0 : 0.0;
      case KindDouble: return payload.number;
      case KindTime: return TimeToDays(payload.nanoseconds);
      default: {
        IVarDataGuts* guts = Guts();
        return guts ? guts->ToDouble() : 0.0;
      }
    }
  }

  // Three-way comparison: values of different kinds order by kind code; same-kind values by
  // content, guts by the class's own Compare.
  int32_t Compare(const VarData& other) const {
    uint16_t mine = Kind(), theirs = other.Kind();
    if (mine != theirs) return static_cast<int32_t>(mine) - static_cast<int32_t>(theirs);
    switch (mine) {
      case KindEmpty:
      case KindMissing:
      case KindBlank: return 0;
      case KindBool:
        return static_cast<int32_t>(payload.boolean) - static_cast<int32_t>(other.payload.boolean);
      case KindDouble: {
        double difference = payload.number - other.payload.number;
        if (difference > 0) return 1;
        if (difference == 0) return 0;
        return -1;  // negative, or NaN (a NaN operand, or equal infinities)
      }
      case KindTime:
        return payload.nanoseconds < other.payload.nanoseconds   ? -1
               : payload.nanoseconds > other.payload.nanoseconds ? 1
                                                                 : 0;
      default:
        if ((mine & GutsFlag) && payload.guts && other.payload.guts)
          return payload.guts->Compare(other.payload.guts);
        return CompareWords(other);
    }
  }

  // A time count in days: exact below 2^53; above, truncated to its 53 leading bits first.
  static double TimeToDays(uint64_t nanoseconds) noexcept {
    uint64_t count = nanoseconds;
    if (count >> 53) {
      int excess = 0;
      for (uint64_t high = count >> 53; high; high >>= 1) ++excess;
      count &= ~((uint64_t{1} << excess) - 1);
    }
    return static_cast<double>(count) / static_cast<double>(kNanosecondsPerDay);
  }

 private:
  static VarData WithType(uint16_t kind) noexcept {
    VarData v;
    v.type = kind;
    return v;
  }
  void AddRefGuts() const {
    if ((type & GutsFlag) && payload.guts) {
      VRK_CLAIM_FOR_COUNT(payload.guts);  // threads copying one value fetch its line once
      payload.guts->AddRef();
    }
  }
  void ReleaseGuts() {
    if ((type & GutsFlag) && payload.guts) {
      IVarDataGuts* guts = payload.guts;
      payload.guts = nullptr;
      VRK_CLAIM_FOR_COUNT(guts);
      guts->Release();
    }
  }
  // The generic rule: the first 4 payload bytes as words, (this - other) mod 2^32 read as
  // signed, then shifted right by 2 keeping the sign.
  int32_t CompareWords(const VarData& other) const {
    uint32_t mine, theirs;
    std::memcpy(&mine, &payload, 4);
    std::memcpy(&theirs, &other.payload, 4);
    return static_cast<int32_t>(mine - theirs) >> 2;
  }
};
#pragma pack(pop)

static_assert(sizeof(VarData) == 12, "VarData is 12 bytes on every target");
static_assert(alignof(VarData) == 4, "VarData is packed to 4");
static_assert(offsetof(VarData, payload) == 4, "the payload follows the type word");
static_assert(sizeof(VarData::Payload) == sizeof(VarDataImage::payload),
              "an image holds the whole payload");

#if VRK_VALUE_SLOTS_BY_IMAGE
// The sequence's calls over its image slots: the reference travels inside the image, so counts
// change exactly as with a VarData passed and answered by value.
inline VarData IVarDataSequence::GetAt(uint32_t index) {
  VarDataImage image;
  return VarData::AdoptImage(*GetAtSlot(&image, index));
}
inline void IVarDataSequence::SetAt(uint32_t index, VarData value) {
  SetAtSlot(index, value.TakeImage());
}
#endif

}  // namespace varok

#endif  // VAROK_VARDATA_H
