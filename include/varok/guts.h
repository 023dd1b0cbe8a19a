// varok/guts.h: the guts interfaces, their slot orders and their identifiers.
//
// A guts object holds the heap part of a VarData (a string, a sequence, a byte block, a cell).
// Guts follow the COM object model: abstract interfaces with a fixed slot order, QueryInterface,
// and a reference count. Every interface here is a binary contract with separately built modules:
// never reorder, insert or remove a method. Overloads are declared in slot order through
// VRK_SLOT_ORDER, which gives MSVC's compilers the order that yields the same slots.
//
// Ownership: a function or slot that creates a guts object hands out one reference, which the
// caller gives back with Release (usually by storing the pointer in a VarData). Pointers handed
// out by Text, GetBytes and the like are borrowed: valid while the caller holds a reference.
// Each object's reference count is an atomic of its own, so counting is safe from any thread,
// and the Release that destroys an object sees what every other holder wrote before letting go;
// nothing else of a guts object is locked.
//
// Every interface has a protected, non-virtual destructor: an object is destroyed by its own
// last Release, never deleted through an interface pointer, and a destructor takes no slot.
#ifndef VAROK_GUTS_H
#define VAROK_GUTS_H

#include "varok/config.h"

namespace varok {

class VarData;

// COM status code: kS_OK on success, kE_NOINTERFACE when QueryInterface does not know the id.
using HRESULT = int32_t;
constexpr HRESULT kS_OK = 0;
constexpr HRESULT kE_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// Interface identifier in the usual COM layout; compared as 16 bytes.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");

inline bool operator==(const GUID& a, const GUID& b) {
  const uint8_t* x = reinterpret_cast<const uint8_t*>(&a);
  const uint8_t* y = reinterpret_cast<const uint8_t*>(&b);
  for (int i = 0; i < 16; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID IID_IVarDataGuts = {
    0xCC498480, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
inline constexpr GUID IID_IVarDataSequence = {
    0xCC498481, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
inline constexpr GUID IID_IVarDataAnsi = {
    0xCC498482, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
inline constexpr GUID IID_IVarDataUnicode = {
    0xCC498483, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
inline constexpr GUID IID_IVarDataRaw = {
    0xDFDA5DA0, 0xD895, 0x11D1, {0x86, 0xBF, 0x00, 0xA0, 0x24, 0x6D, 0xF4, 0x48}};
inline constexpr GUID IID_IVarDataCell = {
    0xB30C0A71, 0x6919, 0x11D2, {0x8C, 0x75, 0x00, 0x60, 0x08, 0xC1, 0x63, 0x37}};
inline constexpr GUID IID_IAnsiGuts = {
    0xA6B35961, 0x74EB, 0x11D2, {0x8C, 0x76, 0x00, 0x60, 0x08, 0xC1, 0x63, 0x37}};

// The COM base interface. Slots 0-2.
class IUnknown {
 public:
  // On a known id: stores the interface pointer in *out, adds a reference, answers kS_OK.
  // Otherwise stores null and answers kE_NOINTERFACE; the count is unchanged.
  virtual HRESULT VRK_STDCALL QueryInterface(const GUID& iid, void** out) = 0;
  // Adds one reference; answers the new count.
  virtual uint32_t VRK_STDCALL AddRef() = 0;
  // Drops one reference; answers the new count. At 0 the object is destroyed and every pointer
  // to it is dead.
  virtual uint32_t VRK_STDCALL Release() = 0;

 protected:
  ~IUnknown() = default;
};

// The common interface of every guts object. Slots 3-5 follow IUnknown's.
class IVarDataGuts : public IUnknown {
 public:
  // The guts read as a boolean, by the class's own rule.
  virtual bool VRK_STDCALL ToBool() = 0;
  // The guts read as a double, by the class's own rule.
  virtual double VRK_STDCALL ToDouble() = 0;
  // Three-way comparison with another guts of the same class (never null, never another class):
  // negative, zero or positive as this orders before, equal to or after `other`.
  virtual int32_t VRK_STDCALL Compare(IVarDataGuts* other) = 0;

 protected:
  ~IVarDataGuts() = default;
};

// A narrow (ANSI code page) string value. Immutable.
class IVarDataAnsi : public IVarDataGuts {
 public:
  // The NUL-terminated text (borrowed; never null).
  virtual const char* VRK_STDCALL Text() = 0;
  // The length in bytes, without the NUL (recorded, constant time).
  virtual uint32_t VRK_STDCALL Length() = 0;

 protected:
  ~IVarDataAnsi() = default;
};

// A UTF-16 string value. Immutable.
class IVarDataUnicode : public IVarDataGuts {
 public:
  // The NUL-terminated text (borrowed; never null).
  virtual const WideChar* VRK_STDCALL Text() = 0;
  // The length in UTF-16 code units, without the NUL.
  virtual uint32_t VRK_STDCALL Length() = 0;

 protected:
  ~IVarDataUnicode() = default;
};

#pragma pack(push, 4)
// The 12 bytes of a VarData as plain, trivially copyable data: how the sequence's value slots
// carry a VarData where the compiler's own ABI would pass it differently from MSVC's
// (VRK_VALUE_SLOTS_BY_IMAGE). An image handed through a slot owns the reference of the VarData it
// was taken from: the receiver takes it over (VarData::AdoptImage) or releases it.
struct VarDataImage {
  uint32_t type;
  uint32_t payload[2];
};
#pragma pack(pop)
static_assert(sizeof(VarDataImage) == 12 && alignof(VarDataImage) == 4,
              "a VarDataImage has the size and alignment of a VarData");
// Trivially copyable, so that an Itanium compiler passes it in place on x86 and as the address
// of a caller's copy on x64, as MSVC passes a VarData.
static_assert(__is_trivially_copyable(VarDataImage), "a VarDataImage is plain data");

// A growable sequence of values, indexed from 0. Not locked: SetAt must not run while another
// thread uses the same sequence. Modules that implement it derive from SequenceSlots
// (varok/sequence_slots.h), which gives the slots in this compiler's form.
class IVarDataSequence : public IVarDataGuts {
 public:
#if VRK_VALUE_SLOTS_BY_IMAGE
  // Slot 6, as MSVC calls GetAt: constructs the element's copy (owning its reference) at
  // `result`, which comes right after `this`, and answers `result`.
  virtual VarDataImage* VRK_STDCALL GetAtSlot(VarDataImage* result, uint32_t index) = 0;
  // Slot 7, as MSVC calls SetAt: `value` (by value, as MSVC passes a VarData) owns a reference
  // that the slot takes over or releases.
  virtual void VRK_STDCALL SetAtSlot(uint32_t index, VarDataImage value) = 0;

  // The calls of the other form, defined in varok/vardata.h: GetAt answers a value that holds
  // the reference the slot handed out; SetAt hands the slot the reference of its own `value`.
  VarData GetAt(uint32_t index);
  void SetAt(uint32_t index, VarData value);
#else
  // A copy of element `index` (its guts gain a reference), or a KindMissing value out of range.
  virtual VarData VRK_STDCALL GetAt(uint32_t index) = 0;
  // Stores `value` at `index`, growing the sequence with KindMissing fill when needed; a
  // KindMissing value beyond the end changes nothing.
  virtual void VRK_STDCALL SetAt(uint32_t index, VarData value) = 0;
#endif
  // The number of elements.
  virtual uint32_t VRK_STDCALL Count() = 0;
  // A new sequence (count 1, owned by the caller) sharing every element's guts; null when it
  // cannot be allocated.
  virtual IVarDataSequence* VRK_STDCALL Clone() = 0;

 protected:
  ~IVarDataSequence() = default;
};

// An immutable block of bytes.
class IVarDataRaw : public IVarDataGuts {
 public:
  // Stores the block's address (borrowed) and length; answers true.
  virtual bool VRK_STDCALL GetBytes(const uint8_t** bytes, uint32_t* length) = 0;

 protected:
  ~IVarDataRaw() = default;
};

// One value with two 16-bit labels. Immutable.
class IVarDataCell : public IVarDataGuts {
 public:
  // Stores both labels and assigns the held value into *value, which must be a valid VarData
  // (its old guts are released).
  virtual void VRK_STDCALL GetCell(uint16_t* labelA, uint16_t* labelB, VarData* value) = 0;

 protected:
  ~IVarDataCell() = default;
};

// The string operations of an ANSI string guts: its second interface. Every building operation
// answers a new object with count 1 (owned by the caller), or null when memory runs out.
class IAnsiGuts : public IUnknown {
 public:
  // The same text and recorded length as the object's IVarDataAnsi view (borrowed text).
  virtual const char* VRK_STDCALL Text() = 0;
  virtual uint32_t VRK_STDCALL Length() = 0;
  // Case-insensitive comparison (letters folded to lower case), negative, zero or positive;
  // a null text or guts reads as the empty text.
  VRK_SLOT_ORDER(virtual int32_t VRK_STDCALL CompareNoCase(const char* text) = 0,   // slot 5
                 virtual int32_t VRK_STDCALL CompareNoCase(IAnsiGuts* other) = 0);  // slot 6
  // Byte-wise unsigned comparison answering -1, 0 or 1; a proper prefix orders first; a null
  // text or guts reads as the empty text.
  VRK_SLOT_ORDER(virtual int32_t VRK_STDCALL CompareExact(const char* text) = 0,   // slot 7
                 virtual int32_t VRK_STDCALL CompareExact(IAnsiGuts* other) = 0);  // slot 8
  // A copy with letters lowered or raised by the run-time (current locale); same length.
  virtual IAnsiGuts* VRK_STDCALL ToLower() = 0;
  virtual IAnsiGuts* VRK_STDCALL ToUpper() = 0;
  // This text followed by the argument's (a null argument reads as the empty text); the guts
  // form adds the two recorded lengths.
  VRK_SLOT_ORDER(virtual IAnsiGuts* VRK_STDCALL Concat(const char* text) = 0,   // slot 11
                 virtual IAnsiGuts* VRK_STDCALL Concat(IAnsiGuts* other) = 0);  // slot 12
  // The first or last n bytes; n beyond the length gives the whole text.
  virtual IAnsiGuts* VRK_STDCALL Left(uint32_t n) = 0;
  virtual IAnsiGuts* VRK_STDCALL Right(uint32_t n) = 0;
  // Up to `count` bytes from byte `start`, cut at the end of the text (a start beyond it gives
  // the empty text); the length recorded is the length copied.
  virtual IAnsiGuts* VRK_STDCALL Mid(uint32_t start, uint32_t count) = 0;
  // Each run of letters gets an upper-case first letter and lower-case others.
  virtual IAnsiGuts* VRK_STDCALL Capitalize() = 0;

 protected:
  ~IAnsiGuts() = default;
};

}  // namespace varok

#endif  // VAROK_GUTS_H
