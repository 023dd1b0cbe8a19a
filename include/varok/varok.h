// varok/varok.h: the library's C face, for modules written in C and for every language that
// reaches native code through C. C99 on all four targets, and includable from C++ (in a
// translation unit that does not also include the C++ headers, whose declarations of the same
// exports have other types).
//
// It declares, in C terms and with each target's calling conventions written out:
//   - the kind codes and flags, VarData as a plain 12-byte structure, NamedValue, the interface
//     identifiers, and each interface as a structure whose first member points to its table of
//     slots, in slot order (the contract's numbers, checked below);
//   - AString with a C way to make, copy and destroy one, whose CStr slot this header provides;
//   - the EntryTable, the 21 exports, and on Linux the platform layer's functions under C names;
//   - inline helpers for the rules that the C++ headers' inline code carries: a value's one
//     reference, ToBool/ToDouble/Compare, texts, sequences, tables built from rows and read by
//     member name, name maps, the format registry. A C user writes no slot number.
//
// Ownership is the contract's (the README's "raw contract" table): a VrkVarData holding guts owns
// one reference, which vrk_value_clear gives back; a function answering a VrkVarData hands its
// reference to the caller; a function taking `const VrkVarData*` copies what it keeps. Where the
// C++ inline code raises std::bad_alloc, the helpers here answer a KindEmpty value, null or
// false. Thread rules as for the C++ types: values, texts and maps that share storage may be
// copied and dropped on any thread; one object is written by one thread at a time.
#ifndef VAROK_VAROK_H
#define VAROK_VAROK_H

#if defined(__cplusplus) && defined(VAROK_EXPORTS_H)
#error "varok/varok.h declares the exports with C types: include it or the C++ headers, not both"
#endif

#include "varok/config.h"

#ifdef __cplusplus
#include <cstring>
#else
#include <stdbool.h>
#include <string.h>
#endif
#if defined(_MSC_VER)
#include <intrin.h>  // _InterlockedCompareExchange8, for AString's share count
#endif

// Compile-time checks that hold in C99 (no _Static_assert there) and in C++.
#ifdef __cplusplus
#define VRK_C_CHECK(condition, name) static_assert(condition, #name)
#else
#define VRK_C_CHECK(condition, name) typedef char vrk_check_##name[(condition) ? 1 : -1]
#endif

#ifdef __cplusplus
extern "C" {
#endif

// --- kinds, flags, basic types -----------------------------------------------------------------

#define VRK_GUTS_FLAG 0x1000u   // payload holds a guts pointer (or null), owned by the value
#define VRK_INDEX_FLAG 0x2000u  // the guts answers IVarDataSequence

#define VRK_KIND_EMPTY 0u
#define VRK_KIND_MISSING 1u
#define VRK_KIND_BOOL 2u
#define VRK_KIND_DOUBLE 3u
#define VRK_KIND_TIME 4u
#define VRK_KIND_BLANK 8u
#define VRK_KIND_OPAQUE_WORD 11u
#define VRK_KIND_ANSI 0x1005u      // GutsFlag | 5
#define VRK_KIND_UNICODE 0x1006u   // GutsFlag | 6
#define VRK_KIND_SEQUENCE 0x3007u  // IndexFlag | GutsFlag | 7

#define VRK_NANOSECONDS_PER_DAY 86400000000000ull

// COM status codes.
typedef int32_t VrkHRESULT;
#define VRK_S_OK ((VrkHRESULT)0)
#define VRK_E_NOINTERFACE ((VrkHRESULT)0x80004002u)

// One UTF-16 code unit (VRK_WIDE_CHAR in varok/config.h).
typedef VRK_WIDE_CHAR VrkWideChar;

// An opaque, pointer-sized handle of a waitable object.
typedef void* VrkHANDLE;

// An interface identifier, compared as 16 bytes.
typedef struct VrkGUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} VrkGUID;

static const VrkGUID VRK_IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const VrkGUID VRK_IID_IVarDataGuts = {
    0xCC498480, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
static const VrkGUID VRK_IID_IVarDataSequence = {
    0xCC498481, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
static const VrkGUID VRK_IID_IVarDataAnsi = {
    0xCC498482, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
static const VrkGUID VRK_IID_IVarDataUnicode = {
    0xCC498483, 0x9CDC, 0x11D1, {0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0}};
static const VrkGUID VRK_IID_IVarDataRaw = {
    0xDFDA5DA0, 0xD895, 0x11D1, {0x86, 0xBF, 0x00, 0xA0, 0x24, 0x6D, 0xF4, 0x48}};
static const VrkGUID VRK_IID_IVarDataCell = {
    0xB30C0A71, 0x6919, 0x11D2, {0x8C, 0x75, 0x00, 0x60, 0x08, 0xC1, 0x63, 0x37}};
static const VrkGUID VRK_IID_IAnsiGuts = {
    0xA6B35961, 0x74EB, 0x11D2, {0x8C, 0x76, 0x00, 0x60, 0x08, 0xC1, 0x63, 0x37}};

// Whether two identifiers are the same 16 bytes.
static inline bool vrk_same_iid(const VrkGUID* a, const VrkGUID* b) {
  return memcmp(a, b, sizeof(VrkGUID)) == 0;
}

// --- interfaces --------------------------------------------------------------------------------
//
// Each interface is a structure whose one member points to its table of slots; a slot is called
// with the object itself first: `ansi->slots->Text(ansi)`. On Windows every slot is stdcall
// (VRK_STDCALL). Every interface begins with IUnknown's three slots, so any interface pointer may
// be handed to vrk_add_ref, vrk_release and vrk_query.

typedef struct VrkIUnknown VrkIUnknown;
typedef struct VrkIVarDataGuts VrkIVarDataGuts;
typedef struct VrkIVarDataAnsi VrkIVarDataAnsi;
typedef struct VrkIVarDataUnicode VrkIVarDataUnicode;
typedef struct VrkIVarDataSequence VrkIVarDataSequence;
typedef struct VrkIVarDataRaw VrkIVarDataRaw;
typedef struct VrkIVarDataCell VrkIVarDataCell;
typedef struct VrkIAnsiGuts VrkIAnsiGuts;

#pragma pack(push, 4)
// A value: the 32-bit type word (low 16 bits: the kind code with its flags) and the 8-byte
// payload right behind it, 12 bytes on every target, aligned to 4. The guts pointer fills the
// payload on 64-bit targets; it is not 8-aligned there, so take no address of a payload member.
typedef struct VrkVarData {
  uint32_t type;
  union VrkPayload {
    uint8_t boolean;        // KindBool: 0 false, anything else true
    double number;          // KindDouble
    uint64_t nanoseconds;   // KindTime
    VrkIVarDataGuts* guts;  // kinds with GutsFlag
    uint32_t word;          // KindOpaqueWord
    uint64_t bits;          // all 8 bytes
  } payload;
} VrkVarData;
#pragma pack(pop)
VRK_C_CHECK(sizeof(VrkVarData) == 12, vardata_is_12_bytes);
VRK_C_CHECK(offsetof(VrkVarData, payload) == 4, payload_follows_the_type_word);

// IUnknown: slots 0-2.
typedef struct VrkIUnknownSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIUnknown* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIUnknown* self);
  uint32_t(VRK_STDCALL* Release)(VrkIUnknown* self);
} VrkIUnknownSlots;
struct VrkIUnknown {
  const VrkIUnknownSlots* slots;
};

// IVarDataGuts: slots 0-5, every guts object's common interface.
typedef struct VrkIVarDataGutsSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIVarDataGuts* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIVarDataGuts* self);
  uint32_t(VRK_STDCALL* Release)(VrkIVarDataGuts* self);
  bool(VRK_STDCALL* ToBool)(VrkIVarDataGuts* self);
  double(VRK_STDCALL* ToDouble)(VrkIVarDataGuts* self);
  int32_t(VRK_STDCALL* Compare)(VrkIVarDataGuts* self, VrkIVarDataGuts* other);
} VrkIVarDataGutsSlots;
struct VrkIVarDataGuts {
  const VrkIVarDataGutsSlots* slots;
};

// IVarDataAnsi: slots 0-5, 6 Text (borrowed, never null), 7 Length (bytes).
typedef struct VrkIVarDataAnsiSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIVarDataAnsi* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIVarDataAnsi* self);
  uint32_t(VRK_STDCALL* Release)(VrkIVarDataAnsi* self);
  bool(VRK_STDCALL* ToBool)(VrkIVarDataAnsi* self);
  double(VRK_STDCALL* ToDouble)(VrkIVarDataAnsi* self);
  int32_t(VRK_STDCALL* Compare)(VrkIVarDataAnsi* self, VrkIVarDataGuts* other);
  const char*(VRK_STDCALL* Text)(VrkIVarDataAnsi* self);
  uint32_t(VRK_STDCALL* Length)(VrkIVarDataAnsi* self);
} VrkIVarDataAnsiSlots;
struct VrkIVarDataAnsi {
  const VrkIVarDataAnsiSlots* slots;
};

// IVarDataUnicode: slots 0-5, 6 Text (UTF-16, borrowed), 7 Length (code units).
typedef struct VrkIVarDataUnicodeSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIVarDataUnicode* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIVarDataUnicode* self);
  uint32_t(VRK_STDCALL* Release)(VrkIVarDataUnicode* self);
  bool(VRK_STDCALL* ToBool)(VrkIVarDataUnicode* self);
  double(VRK_STDCALL* ToDouble)(VrkIVarDataUnicode* self);
  int32_t(VRK_STDCALL* Compare)(VrkIVarDataUnicode* self, VrkIVarDataGuts* other);
  const VrkWideChar*(VRK_STDCALL* Text)(VrkIVarDataUnicode* self);
  uint32_t(VRK_STDCALL* Length)(VrkIVarDataUnicode* self);
} VrkIVarDataUnicodeSlots;
struct VrkIVarDataUnicode {
  const VrkIVarDataUnicodeSlots* slots;
};

// IVarDataSequence: slots 0-5, 6 GetAt, 7 SetAt, 8 Count, 9 Clone. GetAt and SetAt carry a
// VarData, which C++ passes and answers in each ABI's own way (VRK_C_SLOT_FORM, varok/config.h):
// call them through vrk_sequence_get_at and vrk_sequence_set_at, and implement them with
// VRK_SEQUENCE_SLOTS below.
//   GetAt: a copy of element `index` (its reference goes to the caller), KindMissing beyond the
//          end, built at `result`, which the slot answers (the ITANIUM_RETURNED form answers the
//          structure itself).
//   SetAt: stores `value` at `index`, growing with KindMissing fill; a KindMissing value beyond
//          the end changes nothing. MSVC form: the slot takes over the reference of `value`;
//          Itanium forms: `value` is the caller's temporary, which the callee may empty (taking
//          its reference over) and the caller then destroys.
typedef struct VrkIVarDataSequenceSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIVarDataSequence* self, const VrkGUID* iid,
                                          void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIVarDataSequence* self);
  uint32_t(VRK_STDCALL* Release)(VrkIVarDataSequence* self);
  bool(VRK_STDCALL* ToBool)(VrkIVarDataSequence* self);
  double(VRK_STDCALL* ToDouble)(VrkIVarDataSequence* self);
  int32_t(VRK_STDCALL* Compare)(VrkIVarDataSequence* self, VrkIVarDataGuts* other);
#if VRK_C_SLOT_FORM == VRK_C_SLOTS_MSVC
  VrkVarData*(VRK_STDCALL* GetAt)(VrkIVarDataSequence* self, VrkVarData* result, uint32_t index);
  void(VRK_STDCALL* SetAt)(VrkIVarDataSequence* self, uint32_t index, VrkVarData value);
#elif VRK_C_SLOT_FORM == VRK_C_SLOTS_ITANIUM_RETURNED
  VrkVarData (*GetAt)(VrkIVarDataSequence* self, uint32_t index);
  void (*SetAt)(VrkIVarDataSequence* self, uint32_t index, VrkVarData* value);
#else
  VrkVarData* (*GetAt)(VrkVarData* result, VrkIVarDataSequence* self, uint32_t index);
  void (*SetAt)(VrkIVarDataSequence* self, uint32_t index, VrkVarData* value);
#endif
  uint32_t(VRK_STDCALL* Count)(VrkIVarDataSequence* self);
  // A new sequence (count 1, the caller's) sharing every element's guts; null without memory.
  VrkIVarDataSequence*(VRK_STDCALL* Clone)(VrkIVarDataSequence* self);
} VrkIVarDataSequenceSlots;
struct VrkIVarDataSequence {
  const VrkIVarDataSequenceSlots* slots;
};

// IVarDataRaw: slots 0-5, 6 GetBytes (the block, borrowed, and its length; answers true).
typedef struct VrkIVarDataRawSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIVarDataRaw* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIVarDataRaw* self);
  uint32_t(VRK_STDCALL* Release)(VrkIVarDataRaw* self);
  bool(VRK_STDCALL* ToBool)(VrkIVarDataRaw* self);
  double(VRK_STDCALL* ToDouble)(VrkIVarDataRaw* self);
  int32_t(VRK_STDCALL* Compare)(VrkIVarDataRaw* self, VrkIVarDataGuts* other);
  bool(VRK_STDCALL* GetBytes)(VrkIVarDataRaw* self, const uint8_t** bytes, uint32_t* length);
} VrkIVarDataRawSlots;
struct VrkIVarDataRaw {
  const VrkIVarDataRawSlots* slots;
};

// IVarDataCell: slots 0-5, 6 GetCell (both labels, and the held value assigned into *value,
// which must be a valid value: its old guts are released).
typedef struct VrkIVarDataCellSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIVarDataCell* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIVarDataCell* self);
  uint32_t(VRK_STDCALL* Release)(VrkIVarDataCell* self);
  bool(VRK_STDCALL* ToBool)(VrkIVarDataCell* self);
  double(VRK_STDCALL* ToDouble)(VrkIVarDataCell* self);
  int32_t(VRK_STDCALL* Compare)(VrkIVarDataCell* self, VrkIVarDataGuts* other);
  void(VRK_STDCALL* GetCell)(VrkIVarDataCell* self, uint16_t* labelA, uint16_t* labelB,
                             VrkVarData* value);
} VrkIVarDataCellSlots;
struct VrkIVarDataCell {
  const VrkIVarDataCellSlots* slots;
};

// IAnsiGuts: the string operations, an ANSI string's second interface (derived from IUnknown
// alone). The overloads of the C++ declaration have a name each here, in slot order. Every
// building operation answers a new object with count 1 (the caller's), or null without memory.
typedef struct VrkIAnsiGutsSlots {
  VrkHRESULT(VRK_STDCALL* QueryInterface)(VrkIAnsiGuts* self, const VrkGUID* iid, void** out);
  uint32_t(VRK_STDCALL* AddRef)(VrkIAnsiGuts* self);
  uint32_t(VRK_STDCALL* Release)(VrkIAnsiGuts* self);
  const char*(VRK_STDCALL* Text)(VrkIAnsiGuts* self);
  uint32_t(VRK_STDCALL* Length)(VrkIAnsiGuts* self);
  int32_t(VRK_STDCALL* CompareNoCaseText)(VrkIAnsiGuts* self, const char* text);
  int32_t(VRK_STDCALL* CompareNoCase)(VrkIAnsiGuts* self, VrkIAnsiGuts* other);
  int32_t(VRK_STDCALL* CompareExactText)(VrkIAnsiGuts* self, const char* text);
  int32_t(VRK_STDCALL* CompareExact)(VrkIAnsiGuts* self, VrkIAnsiGuts* other);
  VrkIAnsiGuts*(VRK_STDCALL* ToLower)(VrkIAnsiGuts* self);
  VrkIAnsiGuts*(VRK_STDCALL* ToUpper)(VrkIAnsiGuts* self);
  VrkIAnsiGuts*(VRK_STDCALL* ConcatText)(VrkIAnsiGuts* self, const char* text);
  VrkIAnsiGuts*(VRK_STDCALL* Concat)(VrkIAnsiGuts* self, VrkIAnsiGuts* other);
  VrkIAnsiGuts*(VRK_STDCALL* Left)(VrkIAnsiGuts* self, uint32_t n);
  VrkIAnsiGuts*(VRK_STDCALL* Right)(VrkIAnsiGuts* self, uint32_t n);
  VrkIAnsiGuts*(VRK_STDCALL* Mid)(VrkIAnsiGuts* self, uint32_t start, uint32_t count);
  VrkIAnsiGuts*(VRK_STDCALL* Capitalize)(VrkIAnsiGuts* self);
} VrkIAnsiGutsSlots;
struct VrkIAnsiGuts {
  const VrkIAnsiGutsSlots* slots;
};

// The contract's slot numbers: slot n is the n-th pointer of the table.
#define VRK_C_SLOT_AT(table, slot, n) (offsetof(table, slot) == (n) * sizeof(void*))
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIVarDataGutsSlots, Compare, 5) &&
                sizeof(VrkIVarDataGutsSlots) == 6 * sizeof(void*),
            guts_slots);
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIVarDataAnsiSlots, Text, 6) &&
                VRK_C_SLOT_AT(VrkIVarDataAnsiSlots, Length, 7),
            ansi_slots);
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIVarDataUnicodeSlots, Text, 6) &&
                VRK_C_SLOT_AT(VrkIVarDataUnicodeSlots, Length, 7),
            unicode_slots);
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIVarDataSequenceSlots, GetAt, 6) &&
                VRK_C_SLOT_AT(VrkIVarDataSequenceSlots, SetAt, 7) &&
                VRK_C_SLOT_AT(VrkIVarDataSequenceSlots, Count, 8) &&
                VRK_C_SLOT_AT(VrkIVarDataSequenceSlots, Clone, 9),
            sequence_slots);
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIVarDataRawSlots, GetBytes, 6), raw_slots);
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIVarDataCellSlots, GetCell, 6), cell_slots);
VRK_C_CHECK(VRK_C_SLOT_AT(VrkIAnsiGutsSlots, Text, 3) &&
                VRK_C_SLOT_AT(VrkIAnsiGutsSlots, CompareNoCase, 6) &&
                VRK_C_SLOT_AT(VrkIAnsiGutsSlots, CompareExact, 8) &&
                VRK_C_SLOT_AT(VrkIAnsiGutsSlots, Concat, 12) &&
                VRK_C_SLOT_AT(VrkIAnsiGutsSlots, Capitalize, 16),
            ansi_operation_slots);

// --- AString -----------------------------------------------------------------------------------

#pragma pack(push, 1)
typedef struct VrkAString VrkAString;
// AString's table: one slot, CStr (the NUL-terminated characters, never null), in the default
// convention of a member function (VRK_C_CSTR_CALL).
typedef struct VrkAStringSlots {
  const char*(VRK_C_CSTR_CALL* CStr)(const VrkAString* self);
} VrkAStringSlots;
// Byte-packed: table pointer, allocator byte, chars, length, capacity (17 bytes on 32-bit
// targets, 25 on 64-bit ones). The buffer is one vrk_malloc block of capacity + 2 bytes: the share
// count (the holders besides one: 0 one holder, 1 to 254 that many more, 255 never shared), the
// characters, a NUL. Make, copy and destroy one with vrk_astring_make, vrk_astring_copy and
// vrk_astring_destroy; the library reads a C-made key through its CStr slot like any other.
struct VrkAString {
  const VrkAStringSlots* slots;
  uint8_t allocator;  // carries no information; a copy takes its source's
  char* chars;        // the buffer's first character, or null without a buffer
  uint32_t length;    // chars[length] is NUL
  uint32_t capacity;  // characters the buffer holds, NUL not counted; 0 without a buffer
};
#pragma pack(pop)
VRK_C_CHECK(sizeof(VrkAString) == 9 + 2 * sizeof(void*), astring_is_byte_packed);
VRK_C_CHECK(offsetof(VrkAString, chars) == sizeof(void*) + 1, astring_chars_after_allocator);

#define VRK_ASTRING_MAX_LENGTH 0xFFFFFFFDu
#define VRK_ASTRING_MOST_SHARES 254u  // a buffer with this count is not shared further
#define VRK_ASTRING_NEVER_SHARED 255u

// --- SIMap, NamedValue, EntryTable ---------------------------------------------------------------

// A name map handle: the address of a pointer-sized cell holding the map body's address.
typedef struct VrkSIMapBody** VrkSIMap;
// A presence query, passed to SIMapFind (by the address of its first member) in place of a
// handle: the body's address with its lowest bit set, then the value that SIMapFind fills in
// when it answers 1 (the map holds the key); 0: it does not. The layout of varok::SIMapQuery.
typedef struct VrkSIMapQuery {
  struct VrkSIMapBody* taggedBody;
  int32_t value;
} VrkSIMapQuery;
#define VRK_SIMAP_QUERY_TAG ((uintptr_t)1)

#pragma pack(push, 4)
// A table value and the map of its member names to member indexes (varok/named_value.h has the
// layout of the value): 16 bytes on 32-bit targets, 20 on 64-bit ones.
typedef struct VrkNamedValue {
  VrkVarData value;
  VrkSIMap names;
} VrkNamedValue;
#pragma pack(pop)
VRK_C_CHECK(sizeof(VrkNamedValue) == 12 + sizeof(void*), named_value_size);

// The 14 service addresses, in their fixed order; vrk_entry_table fills one from the exports.
typedef struct VrkEntryTable {
  void(VRK_CDECL* slot0_vrk_free)(void*);
  void*(VRK_CDECL* slot1_vrk_malloc)(size_t);
  void(VRK_CDECL* slot2_UnregisterThreadHandle)(VrkHANDLE, uint32_t);
  void(VRK_CDECL* slot3_RegisterThreadHandle)(VrkHANDLE);
  VrkIVarDataAnsi*(VRK_CDECL* slot4_NewAnsiGuts)(const char*);
  VrkIVarDataUnicode*(VRK_CDECL* slot5_NewUnicodeGuts)(const VrkWideChar*);
  VrkIVarDataRaw*(VRK_CDECL* slot6_NewRawGuts)(const void*, uint32_t);
  VrkIVarDataCell*(VRK_CDECL* slot7_NewCellGuts)(int32_t, int32_t, const VrkVarData*);
  VrkIVarDataSequence*(VRK_CDECL* slot8_NewVectorGuts)(void);
  VrkSIMap(VRK_CDECL* slot9_SIMapCreate)(void);
  void(VRK_CDECL* slot10_SIMapDestroy)(VrkSIMap);
  void(VRK_CDECL* slot11_SIMapInsert)(VrkSIMap, const VrkAString*, int32_t);
  int32_t(VRK_CDECL* slot12_SIMapFind)(VrkSIMap, const VrkAString*);
  uint32_t(VRK_CDECL* slot13_SIMapSize)(VrkSIMap);
} VrkEntryTable;
VRK_C_CHECK(sizeof(VrkEntryTable) == 14 * sizeof(void*), entry_table_has_14_slots);

// --- the exports (varok/exports.h documents each)
// -------------------------------------------------

VRK_API void* VRK_CDECL vrk_malloc(size_t bytes);
VRK_API void VRK_CDECL vrk_free(void* block);
VRK_API VrkIVarDataAnsi* VRK_CDECL NewAnsiGuts(const char* text);
VRK_API VrkIVarDataUnicode* VRK_CDECL NewUnicodeGuts(const VrkWideChar* text);
VRK_API VrkIVarDataSequence* VRK_CDECL NewVectorGuts(void);
VRK_API VrkIVarDataRaw* VRK_CDECL NewRawGuts(const void* bytes, uint32_t length);
VRK_API VrkIVarDataCell* VRK_CDECL NewCellGuts(int32_t labelA, int32_t labelB,
                                               const VrkVarData* value);
VRK_API VrkSIMap VRK_CDECL SIMapCreate(void);
VRK_API void VRK_CDECL SIMapInsert(VrkSIMap map, const VrkAString* key, int32_t value);
VRK_API int32_t VRK_CDECL SIMapFind(VrkSIMap map, const VrkAString* key);
VRK_API uint32_t VRK_CDECL SIMapSize(VrkSIMap map);
VRK_API VrkSIMap VRK_CDECL SIMapCopy(VrkSIMap map);
VRK_API void VRK_CDECL SIMapDestroy(VrkSIMap map);
VRK_API void VRK_CDECL ThreadStartup(void);
VRK_API void VRK_CDECL ThreadCleanup(void);
VRK_API void VRK_CDECL RegisterThreadHandle(VrkHANDLE thread);
VRK_API void VRK_CDECL UnregisterThreadHandle(VrkHANDLE thread, uint32_t threadId);
VRK_API void VRK_CDECL VDTStartFormats(void);
VRK_API void VRK_CDECL VDTAddFormat(const VrkNamedValue* format, int32_t acceptEmpty);
VRK_API bool VRK_CDECL VDTCheckFormat(const char* name, const VrkNamedValue* value);
VRK_API void VRK_CDECL VDTClearFormats(void);

#if VRK_EXPORTS_PLATFORM_LAYER
// The platform layer of libvarok.so (varok/platform_layer.h) under C names of its own: threads
// whose handles the thread registry can wait for. On Windows use CreateThread (with
// CREATE_SUSPENDED, then ResumeThread), WaitForSingleObject and CloseHandle.
#define VRK_LAYER_API VRK_API
#define VRK_INFINITE 0xFFFFFFFFu
#define VRK_WAIT_OBJECT_0 0u
#define VRK_WAIT_TIMEOUT 258u
#define VRK_WAIT_FAILED 0xFFFFFFFFu
#define VRK_RESUME_FAILED 0xFFFFFFFFu
typedef void (*VrkThreadFunction)(void* argument);
// Starts fn(argument) on a new thread (suspended until vrk_resume_thread with the second form);
// answers its handle, the caller's to close or to hand to RegisterThreadHandle, and stores the
// thread's id in *threadId unless that is null. Null when no thread can be started.
VRK_LAYER_API VrkHANDLE vrk_start_thread(VrkThreadFunction fn, void* argument, uint32_t* threadId);
VRK_LAYER_API VrkHANDLE vrk_start_suspended_thread(VrkThreadFunction fn, void* argument,
                                                   uint32_t* threadId);
// The suspend count the thread had: 1 the first time, 0 once it runs, VRK_RESUME_FAILED.
VRK_LAYER_API uint32_t vrk_resume_thread(VrkHANDLE thread);
// VRK_WAIT_OBJECT_0, VRK_WAIT_TIMEOUT, or VRK_WAIT_FAILED for a closed or unknown handle.
VRK_LAYER_API uint32_t vrk_wait_for_single_object(VrkHANDLE handle, uint32_t milliseconds);
// Non-zero when the handle was open and is now closed.
VRK_LAYER_API int vrk_close_handle(VrkHANDLE handle);
// A non-zero id of the calling thread, unique within the process.
VRK_LAYER_API uint32_t vrk_get_current_thread_id(void);
#endif

// This module's EntryTable: each slot the export of its name.
static inline VrkEntryTable vrk_entry_table(void) {
  VrkEntryTable table;
  table.slot0_vrk_free = &vrk_free;
  table.slot1_vrk_malloc = &vrk_malloc;
  table.slot2_UnregisterThreadHandle = &UnregisterThreadHandle;
  table.slot3_RegisterThreadHandle = &RegisterThreadHandle;
  table.slot4_NewAnsiGuts = &NewAnsiGuts;
  table.slot5_NewUnicodeGuts = &NewUnicodeGuts;
  table.slot6_NewRawGuts = &NewRawGuts;
  table.slot7_NewCellGuts = &NewCellGuts;
  table.slot8_NewVectorGuts = &NewVectorGuts;
  table.slot9_SIMapCreate = &SIMapCreate;
  table.slot10_SIMapDestroy = &SIMapDestroy;
  table.slot11_SIMapInsert = &SIMapInsert;
  table.slot12_SIMapFind = &SIMapFind;
  table.slot13_SIMapSize = &SIMapSize;
  return table;
}

// --- any interface
// ---------------------------------------------------------------------------------

// Adds a reference to any interface pointer (not null); answers the new count.
static inline uint32_t vrk_add_ref(void* object) {
  VrkIUnknown* unknown = (VrkIUnknown*)object;
  return unknown->slots->AddRef(unknown);
}
// Gives back one reference of any interface pointer; null does nothing. Answers the new count.
static inline uint32_t vrk_release(void* object) {
  VrkIUnknown* unknown = (VrkIUnknown*)object;
  return unknown ? unknown->slots->Release(unknown) : 0;
}
// Interface `iid` of the object (which may be null), holding a reference of its own (the
// caller's to release); null when the object has no such interface.
static inline void* vrk_query(void* object, const VrkGUID* iid) {
  VrkIUnknown* unknown = (VrkIUnknown*)object;
  void* out = NULL;
  if (!unknown || unknown->slots->QueryInterface(unknown, iid, &out) != VRK_S_OK) return NULL;
  return out;
}

// --- values: construction, their one reference --------------------------------------------------

static inline VrkVarData vrk_value_of_kind_(uint32_t kind) {
  VrkVarData value;
  value.type = kind;
  value.payload.bits = 0;
  return value;
}
// KindEmpty: what a factory below answers when memory runs out, and what a cleared value holds.
static inline VrkVarData vrk_value_empty(void) { return vrk_value_of_kind_(VRK_KIND_EMPTY); }
// KindMissing: no value (a sequence's answer beyond its end; "any kind" in a format's record).
static inline VrkVarData vrk_value_missing(void) { return vrk_value_of_kind_(VRK_KIND_MISSING); }
static inline VrkVarData vrk_value_bool(bool flag) {
  VrkVarData value = vrk_value_of_kind_(VRK_KIND_BOOL);
  value.payload.boolean = flag ? 1 : 0;
  return value;
}
static inline VrkVarData vrk_value_double(double number) {
  VrkVarData value = vrk_value_of_kind_(VRK_KIND_DOUBLE);
  value.payload.number = number;
  return value;
}
// A time count in nanoseconds (it reads as days).
static inline VrkVarData vrk_value_time(uint64_t nanoseconds) {
  VrkVarData value = vrk_value_of_kind_(VRK_KIND_TIME);
  value.payload.nanoseconds = nanoseconds;
  return value;
}
// Takes over the caller's reference to `guts` (no AddRef); `kind` must carry GutsFlag, or the
// value neither counts nor releases it.
static inline VrkVarData vrk_value_adopt(uint32_t kind, void* guts) {
  VrkVarData value = vrk_value_of_kind_(kind);
  value.payload.guts = (VrkIVarDataGuts*)guts;
  return value;
}

// The kind code: the low 16 bits of the type word, flags included.
static inline uint32_t vrk_value_kind(const VrkVarData* value) { return value->type & 0xFFFFu; }
// The guts pointer of a kind with GutsFlag (borrowed), else null.
static inline VrkIVarDataGuts* vrk_value_guts(const VrkVarData* value) {
  return (value->type & VRK_GUTS_FLAG) ? value->payload.guts : NULL;
}
// A copy of the value: its guts, if any, gain a reference, which the copy owns.
static inline VrkVarData vrk_value_copy(const VrkVarData* value) {
  VrkVarData copy = *value;
  VrkIVarDataGuts* guts = vrk_value_guts(&copy);
  if (guts) guts->slots->AddRef(guts);
  return copy;
}
// Gives back the value's reference, if any, and leaves it KindEmpty. Clearing twice releases once.
static inline void vrk_value_clear(VrkVarData* value) {
  VrkIVarDataGuts* guts = vrk_value_guts(value);
  value->type = VRK_KIND_EMPTY;
  value->payload.bits = 0;
  if (guts) guts->slots->Release(guts);
}
// Clears `count` values.
static inline void vrk_values_clear(VrkVarData* values, uint32_t count) {
  uint32_t i;
  for (i = 0; i < count; ++i) vrk_value_clear(&values[i]);
}
// target = source with VarData's assignment: the source's guts gain a reference before the
// target's old ones are given back, so a source that only those kept alive stays valid.
static inline void vrk_value_assign(VrkVarData* target, const VrkVarData* source) {
  VrkVarData copy;
  if (target == source) return;
  copy = vrk_value_copy(source);
  vrk_value_clear(target);
  *target = copy;
}

// --- values: reading, as VarData reads them
// --------------------------------------------------------

// A time count in days: exact below 2^53; above, truncated to its 53 leading bits first.
static inline double vrk_time_to_days(uint64_t nanoseconds) {
  uint64_t count = nanoseconds;
  if (count >> 53) {
    int excess = 0;
    uint64_t high;
    for (high = count >> 53; high; high >>= 1) ++excess;
    count &= ~((((uint64_t)1) << excess) - 1);
  }
  return (double)count / (double)VRK_NANOSECONDS_PER_DAY;
}

// False for empty, missing and opaque-word values; a double is true unless zero or NaN; a time
// unless 0; guts by their own rule, a null guts pointer false.
static inline bool vrk_value_to_bool(const VrkVarData* value) {
  VrkIVarDataGuts* guts;
  switch (vrk_value_kind(value)) {
    case VRK_KIND_EMPTY:
    case VRK_KIND_MISSING:
    case VRK_KIND_OPAQUE_WORD: return false;
    case VRK_KIND_BOOL: return value->payload.boolean != 0;
    case VRK_KIND_DOUBLE:
      return value->payload.number != 0.0 && value->payload.number == value->payload.number;
    case VRK_KIND_TIME: return value->payload.nanoseconds != 0;
    default: guts = vrk_value_guts(value); return guts ? guts->slots->ToBool(guts) : false;
  }
}

// 0.0 for empty, missing and opaque-word values; a boolean 1.0 or 0.0; a time in days; guts by
// their own rule (a string value by the text readers), a null guts pointer 0.0.
static inline double vrk_value_to_double(const VrkVarData* value) {
  VrkIVarDataGuts* guts;
  switch (vrk_value_kind(value)) {
    case VRK_KIND_EMPTY:
    case VRK_KIND_MISSING:
    case VRK_KIND_OPAQUE_WORD: return 0.0;
    case VRK_KIND_BOOL: return value->payload.boolean != 0 ? 1.0 : 0.0;
    case VRK_KIND_DOUBLE: return value->payload.number;
    case VRK_KIND_TIME: return vrk_time_to_days(value->payload.nanoseconds);
    default: guts = vrk_value_guts(value); return guts ? guts->slots->ToDouble(guts) : 0.0;
  }
}

// Three-way comparison: values of different kinds order by kind code; same-kind values by
// content, guts by their class's Compare; otherwise by the first payload words.
static inline int32_t vrk_value_compare(const VrkVarData* value, const VrkVarData* other) {
  const uint32_t mine = vrk_value_kind(value), theirs = vrk_value_kind(other);
  uint32_t myWord, theirWord;
  if (mine != theirs) return (int32_t)mine - (int32_t)theirs;
  switch (mine) {
    case VRK_KIND_EMPTY:
    case VRK_KIND_MISSING:
    case VRK_KIND_BLANK: return 0;
    case VRK_KIND_BOOL: return (int32_t)value->payload.boolean - (int32_t)other->payload.boolean;
    case VRK_KIND_DOUBLE: {
      const double difference = value->payload.number - other->payload.number;
      if (difference > 0) return 1;
      if (difference == 0) return 0;
      return -1;  // negative, or NaN (a NaN operand, or equal infinities)
    }
    case VRK_KIND_TIME:
      return value->payload.nanoseconds < other->payload.nanoseconds   ? -1
             : value->payload.nanoseconds > other->payload.nanoseconds ? 1
                                                                       : 0;
    default:
      if ((mine & VRK_GUTS_FLAG) && value->payload.guts && other->payload.guts)
        return value->payload.guts->slots->Compare(value->payload.guts, other->payload.guts);
      // The generic rule: (this word - other word) mod 2^32 as signed, shifted right by 2.
      memcpy(&myWord, &value->payload, 4);
      memcpy(&theirWord, &other->payload, 4);
      return (int32_t)(myWord - theirWord) >> 2;
  }
}

// Interface `iid` of the value's guts, holding a reference of its own (the caller's to release);
// null when the value holds no guts or they have no such interface.
static inline void* vrk_value_query(const VrkVarData* value, const VrkGUID* iid) {
  return vrk_query(vrk_value_guts(value), iid);
}

// --- factories: each answers a value owning the one reference the export hands out, or a
// --- KindEmpty value when memory runs out.

static inline VrkVarData vrk_made_(uint32_t kind, void* made) {
  return made ? vrk_value_adopt(kind, made) : vrk_value_empty();
}
// A KindAnsi value holding a copy of the NUL-terminated narrow `text`.
static inline VrkVarData vrk_ansi_value(const char* text) {
  return vrk_made_(VRK_KIND_ANSI, NewAnsiGuts(text));
}
// A KindUnicode value holding a copy of the NUL-terminated UTF-16 `text`.
static inline VrkVarData vrk_wide_value(const VrkWideChar* text) {
  return vrk_made_(VRK_KIND_UNICODE, NewUnicodeGuts(text));
}
// A value of the client's raw kind (with GutsFlag) holding a copy of `length` bytes.
static inline VrkVarData vrk_bytes_value(uint32_t kind, const void* bytes, uint32_t length) {
  return vrk_made_(kind, NewRawGuts(bytes, length));
}
// A value of the client's cell kind (with GutsFlag) holding a copy of *held and two labels.
static inline VrkVarData vrk_cell_value(uint32_t kind, int32_t labelA, int32_t labelB,
                                        const VrkVarData* held) {
  return vrk_made_(kind, NewCellGuts(labelA, labelB, held));
}

// A KindAnsi value taking over `made`, the new object an IAnsiGuts operation answered (its one
// reference passes to the value); KindEmpty for null.
static inline VrkVarData vrk_adopt_ansi(VrkIAnsiGuts* made) {
  VrkIVarDataAnsi* text = (VrkIVarDataAnsi*)vrk_query(made, &VRK_IID_IVarDataAnsi);
  vrk_release(made);
  return vrk_made_(VRK_KIND_ANSI, text);
}
// The string operations of a KindAnsi value (a reference of its own), else null.
static inline VrkIAnsiGuts* vrk_ansi_operations(const VrkVarData* value) {
  if (vrk_value_kind(value) != VRK_KIND_ANSI) return NULL;
  return (VrkIAnsiGuts*)vrk_value_query(value, &VRK_IID_IAnsiGuts);
}
// The sequence of an indexable value (IndexFlag, guts answering IVarDataSequence), with a
// reference of its own; else null.
static inline VrkIVarDataSequence* vrk_as_sequence(const VrkVarData* value) {
  if (!(value->type & VRK_INDEX_FLAG)) return NULL;
  return (VrkIVarDataSequence*)vrk_value_query(value, &VRK_IID_IVarDataSequence);
}

// --- texts ---------------------------------------------------------------------------------------

// The text of a KindAnsi value (borrowed from its guts; the static empty text for a null guts
// pointer). False, *text untouched, for any other kind or guts that are no IVarDataAnsi.
static inline bool vrk_ansi_text(const VrkVarData* value, const char** text) {
  VrkIVarDataAnsi* ansi;
  if (vrk_value_kind(value) != VRK_KIND_ANSI) return false;
  if (!vrk_value_guts(value)) {
    *text = "";
    return true;
  }
  ansi = (VrkIVarDataAnsi*)vrk_value_query(value, &VRK_IID_IVarDataAnsi);
  if (!ansi) return false;
  *text = ansi->slots->Text(ansi);
  vrk_release(ansi);  // the value keeps the guts, and with them the text, alive
  return true;
}

// The UTF-16 text of a KindUnicode value, as vrk_ansi_text.
static inline bool vrk_wide_text(const VrkVarData* value, const VrkWideChar** text) {
  static const VrkWideChar empty[1] = {0};
  VrkIVarDataUnicode* wide;
  if (vrk_value_kind(value) != VRK_KIND_UNICODE) return false;
  if (!vrk_value_guts(value)) {
    *text = empty;
    return true;
  }
  wide = (VrkIVarDataUnicode*)vrk_value_query(value, &VRK_IID_IVarDataUnicode);
  if (!wide) return false;
  *text = wide->slots->Text(wide);
  vrk_release(wide);
  return true;
}

// Bytes of a KindAnsi text, code units of a KindUnicode one, elements of a KindSequence; 0 for
// any other kind, a null guts pointer or a refused interface.
static inline uint32_t vrk_value_size(const VrkVarData* value) {
  uint32_t size = 0;
  void* view;
  switch (vrk_value_kind(value)) {
    case VRK_KIND_ANSI:
      view = vrk_value_query(value, &VRK_IID_IVarDataAnsi);
      if (view) size = ((VrkIVarDataAnsi*)view)->slots->Length((VrkIVarDataAnsi*)view);
      break;
    case VRK_KIND_UNICODE:
      view = vrk_value_query(value, &VRK_IID_IVarDataUnicode);
      if (view) size = ((VrkIVarDataUnicode*)view)->slots->Length((VrkIVarDataUnicode*)view);
      break;
    case VRK_KIND_SEQUENCE:
      view = vrk_value_query(value, &VRK_IID_IVarDataSequence);
      if (view) size = ((VrkIVarDataSequence*)view)->slots->Count((VrkIVarDataSequence*)view);
      break;
    default: return 0;
  }
  vrk_release(view);
  return size;
}

// --- sequences -----------------------------------------------------------------------------------

// A copy of element `index` (the caller's to clear), or KindMissing beyond the end.
static inline VrkVarData vrk_sequence_get_at(VrkIVarDataSequence* sequence, uint32_t index) {
  VrkVarData element;
#if VRK_C_SLOT_FORM == VRK_C_SLOTS_MSVC
  sequence->slots->GetAt(sequence, &element, index);
#elif VRK_C_SLOT_FORM == VRK_C_SLOTS_ITANIUM_RETURNED
  element = sequence->slots->GetAt(sequence, index);
#else
  sequence->slots->GetAt(&element, sequence, index);
#endif
  return element;
}

// Stores a copy of *value at `index` (growing with KindMissing fill; a KindMissing value beyond
// the end changes nothing). The caller keeps its value.
static inline void vrk_sequence_set_at(VrkIVarDataSequence* sequence, uint32_t index,
                                       const VrkVarData* value) {
  VrkVarData copy = vrk_value_copy(value);  // the call's own copy, as C++ passes one by value
#if VRK_C_SLOT_FORM == VRK_C_SLOTS_MSVC
  sequence->slots->SetAt(sequence, index, copy);  // the slot takes over its reference
#else
  sequence->slots->SetAt(sequence, index, &copy);
  vrk_value_clear(&copy);  // whatever the slot left in it
#endif
}

// A KindSequence value holding copies of `count` values at `elements` (indexes 0, 1, ...); a
// KindMissing element at the end is not stored, which reads the same. KindEmpty without memory.
static inline VrkVarData vrk_sequence_value(const VrkVarData* elements, uint32_t count) {
  VrkIVarDataSequence* sequence = NewVectorGuts();
  uint32_t i;
  if (!sequence) return vrk_value_empty();
  for (i = 0; i < count; ++i) vrk_sequence_set_at(sequence, i, &elements[i]);
  return vrk_value_adopt(VRK_KIND_SEQUENCE, sequence);
}

// A copy of element i of an indexable value; KindMissing for any other value and beyond the end.
static inline VrkVarData vrk_item(const VrkVarData* value, uint32_t i) {
  VrkIVarDataSequence* sequence = vrk_as_sequence(value);
  VrkVarData element;
  if (!sequence) return vrk_value_missing();
  element = vrk_sequence_get_at(sequence, i);
  vrk_release(sequence);
  return element;
}
// Stores a copy of *element at index i of an indexable value; false when it is none.
static inline bool vrk_item_set(const VrkVarData* value, uint32_t i, const VrkVarData* element) {
  VrkIVarDataSequence* sequence = vrk_as_sequence(value);
  if (!sequence) return false;
  vrk_sequence_set_at(sequence, i, element);
  vrk_release(sequence);
  return true;
}

// The value of member m in record r of a table: element m + 1 of element r + 1, or KindMissing.
static inline VrkVarData vrk_member_value(const VrkVarData* table, uint32_t r, uint32_t m) {
  VrkVarData record = vrk_item(table, r + 1);
  VrkVarData field = vrk_item(&record, m + 1);
  vrk_value_clear(&record);
  return field;
}
// The number of records behind a table's header: its size - 1, or 0.
static inline uint32_t vrk_record_count(const VrkVarData* table) {
  const uint32_t size = vrk_value_size(table);
  return size > 0 ? size - 1 : 0;
}

// VRK_SEQUENCE_SLOTS(Type, getAt, setAt, elementAt, storeAt): defines the static functions
// `getAt` and `setAt` as this target's GetAt and SetAt slots of a sequence implemented in C, for
// its table of slots. They call two functions of the implementation, written alike everywhere:
//   VrkVarData elementAt(Type* self, uint32_t index);  // the element's copy, or KindMissing
//   void storeAt(Type* self, uint32_t index, VrkVarData* value);
// storeAt may take over the reference of *value (leaving it KindEmpty); whatever it leaves
// there is released for it. Type's first member is its VrkIVarDataSequence.
#if VRK_C_SLOT_FORM == VRK_C_SLOTS_MSVC
#define VRK_SEQUENCE_SLOTS(Type, getAt, setAt, elementAt, storeAt)                             \
  static VrkVarData* VRK_STDCALL getAt(VrkIVarDataSequence* self, VrkVarData* result,          \
                                       uint32_t index) {                                       \
    *result = elementAt((Type*)self, index);                                                   \
    return result;                                                                             \
  }                                                                                            \
  static void VRK_STDCALL setAt(VrkIVarDataSequence* self, uint32_t index, VrkVarData value) { \
    storeAt((Type*)self, index, &value);                                                       \
    vrk_value_clear(&value); /* the callee destroys the argument */                            \
  }
#elif VRK_C_SLOT_FORM == VRK_C_SLOTS_ITANIUM_RETURNED
#define VRK_SEQUENCE_SLOTS(Type, getAt, setAt, elementAt, storeAt)                  \
  static VrkVarData getAt(VrkIVarDataSequence* self, uint32_t index) {              \
    return elementAt((Type*)self, index);                                           \
  }                                                                                 \
  static void setAt(VrkIVarDataSequence* self, uint32_t index, VrkVarData* value) { \
    storeAt((Type*)self, index, value); /* the caller destroys *value */            \
  }
#else
#define VRK_SEQUENCE_SLOTS(Type, getAt, setAt, elementAt, storeAt)                          \
  static VrkVarData* getAt(VrkVarData* result, VrkIVarDataSequence* self, uint32_t index) { \
    *result = elementAt((Type*)self, index);                                                \
    return result;                                                                          \
  }                                                                                         \
  static void setAt(VrkIVarDataSequence* self, uint32_t index, VrkVarData* value) {         \
    storeAt((Type*)self, index, value); /* the caller destroys *value */                    \
  }
#endif

// --- AString: make, copy, destroy --------------------------------------------------------------
//
// The share count is changed as the C++ AString changes it, each change one atomic
// read-modify-write: a copy increments it only while it is below 254 (relaxed), a holder that
// goes decrements it or, as the last holder, frees the buffer (acquire-release, so that the
// freeing holder sees what every other holder did before letting go).

static inline uint8_t* vrk_astring_count_(const char* chars) { return (uint8_t*)(chars - 1); }

#if defined(_MSC_VER)
// The byte, read with a full barrier (a compare-exchange that writes only what is there).
static inline uint8_t vrk_astring_count_load_(uint8_t* count) {
  return (uint8_t)_InterlockedCompareExchange8((volatile char*)count, 0, 0);
}
// Replaces *expected by `desired` if the byte holds *expected; else stores what it holds.
static inline bool vrk_astring_count_swap_(uint8_t* count, uint8_t* expected, uint8_t desired) {
  const uint8_t seen =
      (uint8_t)_InterlockedCompareExchange8((volatile char*)count, (char)desired, (char)*expected);
  if (seen == *expected) return true;
  *expected = seen;
  return false;
}
#define VRK_ASTRING_COUNT_LOAD(count, order) vrk_astring_count_load_(count)
#define VRK_ASTRING_COUNT_SWAP(count, expected, desired, order) \
  vrk_astring_count_swap_(count, expected, desired)
#else
#define VRK_ASTRING_COUNT_LOAD(count, order) __atomic_load_n(count, order)
#define VRK_ASTRING_COUNT_SWAP(count, expected, desired, order) \
  __atomic_compare_exchange_n(count, expected, desired, true, order, __ATOMIC_RELAXED)
#endif

// One more holder of the buffer, while its count is below 254; false when it is not shared.
static inline bool vrk_astring_share_(const char* chars) {
  uint8_t* count = vrk_astring_count_(chars);
  uint8_t seen = VRK_ASTRING_COUNT_LOAD(count, __ATOMIC_RELAXED);
  while (seen < VRK_ASTRING_MOST_SHARES)
    if (VRK_ASTRING_COUNT_SWAP(count, &seen, (uint8_t)(seen + 1), __ATOMIC_RELAXED)) return true;
  return false;
}
// One holder less: frees the block of the last holder (count 0, or 255: never shared).
static inline void vrk_astring_unshare_(char* chars) {
  uint8_t* count = vrk_astring_count_(chars);
  uint8_t seen = VRK_ASTRING_COUNT_LOAD(count, __ATOMIC_ACQUIRE);
  for (;;) {
    if (seen == 0 || seen == VRK_ASTRING_NEVER_SHARED) {
      vrk_free(count);
      return;
    }
    if (VRK_ASTRING_COUNT_SWAP(count, &seen, (uint8_t)(seen - 1), __ATOMIC_ACQ_REL)) return;
  }
}
// Whether others hold the buffer too (count 1 to 254): then nobody writes into it.
static inline bool vrk_astring_is_shared_(const char* chars) {
  const uint8_t seen = VRK_ASTRING_COUNT_LOAD(vrk_astring_count_(chars), __ATOMIC_ACQUIRE);
  return seen != 0 && seen != VRK_ASTRING_NEVER_SHARED;
}

// The characters of any AString, through its own CStr slot (it may come from another module).
static inline const char* vrk_astring_cstr(const VrkAString* text) {
  return text->slots->CStr(text);
}
static inline const char* VRK_C_CSTR_CALL vrk_astring_cstr_slot_(const VrkAString* self) {
  return self->chars ? self->chars : "";
}
static inline const VrkAStringSlots* vrk_astring_slots_(void) {
  static const VrkAStringSlots slots = {&vrk_astring_cstr_slot_};
  return &slots;
}

// An empty text without a buffer, in the storage at `text`.
static inline void vrk_astring_init(VrkAString* text) {
  text->slots = vrk_astring_slots_();
  text->allocator = 0;
  text->chars = NULL;
  text->length = 0;
  text->capacity = 0;
}
// Drops the text's hold on its buffer; the text is empty, without a buffer, after it.
static inline void vrk_astring_destroy(VrkAString* text) {
  char* chars = text->chars;
  if (chars) vrk_astring_unshare_(chars);
  text->chars = NULL;
  text->length = 0;
  text->capacity = 0;
}
// The text becomes the `count` characters at `characters` (outside its own buffer). Its buffer is
// kept when unshared, of 31 characters at most and large enough; else it gets a new one of count
// rounded up to one less than a multiple of 32 (the exact count when the heap cannot give that).
// False, the text unchanged, above VRK_ASTRING_MAX_LENGTH or without memory.
static inline bool vrk_astring_assign(VrkAString* text, const char* characters, uint32_t count) {
  char* chars = text->chars;
  if (count > VRK_ASTRING_MAX_LENGTH) return false;
  if (count == 0) {
    vrk_astring_destroy(text);
    return true;
  }
  if (!chars || vrk_astring_is_shared_(chars) || text->capacity > 31 || text->capacity < count) {
    uint32_t capacity = count | 31u;
    uint8_t* block;
    if (capacity > VRK_ASTRING_MAX_LENGTH) capacity = count;
    block = (uint8_t*)vrk_malloc((size_t)capacity + 2);
    if (!block && capacity != count) {
      capacity = count;
      block = (uint8_t*)vrk_malloc((size_t)capacity + 2);
    }
    if (!block) return false;
    block[0] = 0;  // one holder
    vrk_astring_destroy(text);
    text->chars = (char*)block + 1;
    text->capacity = capacity;
  }
  memcpy(text->chars, characters, count);
  text->chars[count] = '\0';
  text->length = count;
  return true;
}
// A copy of the NUL-terminated `characters` in the storage at `text`. False without memory (or
// for a text above VRK_ASTRING_MAX_LENGTH); `text` is then an empty text, which may be destroyed.
static inline bool vrk_astring_make(VrkAString* text, const char* characters) {
  const size_t length = strlen(characters);
  vrk_astring_init(text);
  if (length > VRK_ASTRING_MAX_LENGTH) return false;
  return vrk_astring_assign(text, characters, (uint32_t)length);
}
// A copy of *source in the storage at `text`, with its allocator byte: it shares the whole
// buffer while the count allows, else copies the characters. False without memory, `text` then
// empty.
static inline bool vrk_astring_copy(VrkAString* text, const VrkAString* source) {
  const uint32_t length = source->length;
  const char* chars;
  vrk_astring_init(text);
  text->allocator = source->allocator;
  if (length == 0) return true;
  chars = vrk_astring_cstr(source);
  if (vrk_astring_share_(chars)) {
    text->chars = (char*)chars;
    text->length = length;
    text->capacity = source->capacity;
    return true;
  }
  return vrk_astring_assign(text, chars, length);
}

// --- name maps -----------------------------------------------------------------------------------

// Inserts `name` with `value` unless an equal name (letter case ignored) is there, which keeps
// its value and spelling. False when no key text could be made. (SIMapInsert itself, out of
// memory, ends a C caller's process: the C++ exception it raises has no C frame to go to.)
static inline bool vrk_name_map_insert(VrkSIMap map, const char* name, int32_t value) {
  VrkAString key;
  if (!vrk_astring_make(&key, name)) return false;
  SIMapInsert(map, &key, value);
  vrk_astring_destroy(&key);
  return true;
}
// The value stored under `name` (letter case ignored) into *index; false, *index = -1, when the
// map does not hold the name, the handle has no body yet (or is null), or no key text could be
// made. A stored -1 is found: one SIMapFind with a presence query, which reads the map and
// nothing else.
static inline bool vrk_name_map_find(VrkSIMap map, const char* name, int32_t* index) {
  VrkAString key;
  VrkSIMapQuery query;
  bool found;
  *index = -1;
  if (!map || !*map) return false;
  if (!vrk_astring_make(&key, name)) return false;
  query.taggedBody = (struct VrkSIMapBody*)((uintptr_t)*map | VRK_SIMAP_QUERY_TAG);
  query.value = -1;
  found = SIMapFind(&query.taggedBody, &key) == 1;
  vrk_astring_destroy(&key);
  if (found) *index = query.value;
  return found;
}

// --- tables
// ----------------------------------------------------------------------------------------
//
// A table is a sequence whose element 0, the header, holds the format name and then the member
// names (member m at element m + 1); element r + 1 is record r, holding the field of member m at
// element m + 1; the names map gives member m the index m.

// A KindMissing value and a new, empty names handle; false when no handle could be had.
static inline bool vrk_named_value_init(VrkNamedValue* table) {
  table->value = vrk_value_missing();
  table->names = SIMapCreate();
  return table->names != NULL;
}
// A copy sharing the other's guts, with a copy of its names handle; false without a handle.
static inline bool vrk_named_value_copy(VrkNamedValue* table, const VrkNamedValue* other) {
  table->value = vrk_value_copy(&other->value);
  table->names = SIMapCopy(other->names);
  return table->names != NULL;
}
// Destroys the names handle, then gives back the value's reference.
static inline void vrk_named_value_destroy(VrkNamedValue* table) {
  SIMapDestroy(table->names);
  table->names = NULL;
  vrk_value_clear(&table->value);
}

// A table named `name` without members or records, in the storage at `table`; false without
// memory (`table` may still be destroyed).
static inline bool vrk_table_init(VrkNamedValue* table, const char* name) {
  VrkVarData text, header;
  bool made;
  if (!vrk_named_value_init(table)) return false;
  text = vrk_ansi_value(name);
  header = vrk_sequence_value(&text, 1);
  table->value = vrk_sequence_value(&header, 1);
  made = vrk_value_guts(&text) && vrk_value_guts(&header) && vrk_value_guts(&table->value);
  vrk_value_clear(&text);
  vrk_value_clear(&header);
  return made;
}
// Adds member `name` with the next index (0 for the first); false without memory.
static inline bool vrk_table_add_member(VrkNamedValue* table, const char* name) {
  VrkVarData header = vrk_item(&table->value, 0);
  const uint32_t size = vrk_value_size(&header);  // the format name and the members so far
  VrkVarData text = vrk_ansi_value(name);
  bool added = size > 0 && vrk_value_guts(&text) != NULL &&
               vrk_name_map_insert(table->names, name, (int32_t)(size - 1));
  if (added) added = vrk_item_set(&header, size, &text);
  vrk_value_clear(&text);
  vrk_value_clear(&header);
  return added;
}
// Adds a record with `count` fields, member 0 first (a KindMissing field: any kind there); false
// without memory.
static inline bool vrk_table_add_row(VrkNamedValue* table, const VrkVarData* fields,
                                     uint32_t count) {
  VrkIVarDataSequence* record = NewVectorGuts();
  VrkVarData value;
  uint32_t m;
  bool added;
  if (!record) return false;
  for (m = 0; m < count; ++m) vrk_sequence_set_at(record, m + 1, &fields[m]);
  value = vrk_value_adopt(VRK_KIND_SEQUENCE, record);
  added = vrk_item_set(&table->value, vrk_record_count(&table->value) + 1, &value);
  vrk_value_clear(&value);
  return added;
}
// The table named `name` with `memberCount` members and `rowCount` rows in one call: `fields`
// holds rowCount * memberCount values, row by row. The caller keeps its fields. False without
// memory (`table` may still be destroyed).
static inline bool vrk_table_build(VrkNamedValue* table, const char* name,
                                   const char* const* members, uint32_t memberCount,
                                   const VrkVarData* fields, uint32_t rowCount) {
  uint32_t i;
  if (!vrk_table_init(table, name)) return false;
  for (i = 0; i < memberCount; ++i)
    if (!vrk_table_add_member(table, members[i])) return false;
  for (i = 0; i < rowCount; ++i)
    if (!vrk_table_add_row(table, fields + (size_t)i * memberCount, memberCount)) return false;
  return true;
}

// The index of member `name` (letter case ignored) into *index, as vrk_name_map_find.
static inline bool vrk_find_member(const VrkNamedValue* table, const char* name, int32_t* index) {
  return vrk_name_map_find(table->names, name, index);
}
// The value of member `name` in record r: KindMissing when the table has no such member (or one
// stored with a negative index), no record r, or the record no such field.
static inline VrkVarData vrk_member(const VrkNamedValue* table, uint32_t r, const char* name) {
  int32_t index;
  if (!vrk_find_member(table, name, &index) || index < 0) return vrk_value_missing();
  return vrk_member_value(&table->value, r, (uint32_t)index);
}

// --- the format registry
// ----------------------------------------------------------------------------

// One more user of the registry; each is matched by vrk_formats_clear, the last of which empties
// it.
static inline void vrk_formats_start(void) { VDTStartFormats(); }
static inline void vrk_formats_clear(void) { VDTClearFormats(); }
// Registers (or replaces, names ignoring case) the format named by the table's header; the
// registry keeps a copy that shares the table's guts.
static inline void vrk_format_register(const VrkNamedValue* format, bool acceptEmpty) {
  VDTAddFormat(format, acceptEmpty ? 1 : 0);
}
// Whether *value has the layout of the format registered as `name`.
static inline bool vrk_conforms(const char* name, const VrkNamedValue* value) {
  return VDTCheckFormat(name, value);
}

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VAROK_VAROK_H
