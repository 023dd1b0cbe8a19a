// varok/named_value.h: NamedValue, a table value with a map of its member names, and the
// operations that read a VarData as a table (MemberNames, which needs std::vector, is in
// varok/member_names.h).
//
// Table layout: the value is a sequence whose element 0, the header, is a sequence holding the
// format name (element 0) and the member names (element m + 1 names member m), all KindAnsi
// values; element k + 1 is record k, a sequence holding the value of member m at element m + 1.
// A member's index m is what the names map gives for its name; nothing checks that the header
// and the map agree.
//
// All of this is inline code that client modules compile too; the layout of NamedValue is shared
// with them. The reading operations only read (guts are called through their interfaces alone)
// and never fail: a value of the wrong kind, a null guts pointer, a refused QueryInterface or an
// index out of range read as KindMissing, 0, false, the empty text or -1. Values and texts they
// answer are new and belong to the caller. Nothing here takes a lock: a table must not be changed
// by another thread while it is read.
#ifndef VAROK_NAMED_VALUE_H
#define VAROK_NAMED_VALUE_H

#include "varok/astring.h"
#include "varok/entry_table.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {

// --- reading a VarData ----------------------------------------------------------------------

namespace named_value_detail {

// An interface asked of a guts object (which may be null) for one read, and released when this
// goes. Empty when there is no guts or QueryInterface refuses.
template <class Interface>
class Queried {
 public:
  Queried(IVarDataGuts* guts, const GUID& iid) {
    if (guts && guts->QueryInterface(iid, reinterpret_cast<void**>(&queried_)) != kS_OK)
      queried_ = nullptr;
  }
  ~Queried() {
    if (queried_) queried_->Release();
  }
  Queried(const Queried&) = delete;
  Queried& operator=(const Queried&) = delete;

  explicit operator bool() const { return queried_ != nullptr; }
  Interface* operator->() const { return queried_; }

 private:
  Interface* queried_ = nullptr;
};

}  // namespace named_value_detail

// The text of a KindAnsi value (exact kind code): the static empty text for a null guts pointer.
// Answers false, leaving *text untouched, for any other kind or when the guts is no IVarDataAnsi.
// The text is borrowed from the guts: valid while any holder keeps them alive.
inline bool AnsiText(const VarData& value, const char** text) {
  if (value.Kind() != KindAnsi) return false;
  IVarDataGuts* guts = value.Guts();
  if (!guts) {
    *text = "";
    return true;
  }
  const named_value_detail::Queried<IVarDataAnsi> ansi(guts, IID_IVarDataAnsi);
  if (!ansi) return false;
  *text = ansi->Text();
  return true;
}

// The size of a value by exact kind code: bytes of a KindAnsi text, code units of a KindUnicode
// text, elements of a KindSequence; 0 for every other kind, a null guts pointer or a refused
// QueryInterface.
inline uint32_t ValueSize(const VarData& value) {
  using named_value_detail::Queried;
  switch (value.Kind()) {
    case KindAnsi: {
      const Queried<IVarDataAnsi> ansi(value.Guts(), IID_IVarDataAnsi);
      return ansi ? ansi->Length() : 0;
    }
    case KindUnicode: {
      const Queried<IVarDataUnicode> unicode(value.Guts(), IID_IVarDataUnicode);
      return unicode ? unicode->Length() : 0;
    }
    case KindSequence: {
      const Queried<IVarDataSequence> sequence(value.Guts(), IID_IVarDataSequence);
      return sequence ? sequence->Count() : 0;
    }
    default: return 0;
  }
}

// A copy of element i of an indexable value (IndexFlag set, guts answering IVarDataSequence);
// KindMissing for any other value and for i beyond the last element. A type word with IndexFlag
// but without GutsFlag holds no guts pointer and is not indexable either.
inline VarData Item(const VarData& value, uint32_t i) {
  if (!(value.type & IndexFlag)) return VarData::Missing();
  const named_value_detail::Queried<IVarDataSequence> sequence(value.Guts(), IID_IVarDataSequence);
  if (!sequence) return VarData::Missing();
  return sequence->GetAt(i);
}

// Element j of element i; the element in between is destroyed before the answer.
inline VarData Item(const VarData& value, uint32_t i, uint32_t j) {
  const VarData outer = Item(value, i);
  return Item(outer, j);
}

// The value of member m in record r of a table: element m + 1 of element r + 1. KindMissing
// when the table has no record r, the record no such element, or a level is not indexable.
inline VarData MemberValue(const VarData& table, uint32_t r, uint32_t m) {
  return Item(table, r + 1, m + 1);
}

// The number of records behind the header: ValueSize - 1, or 0 when ValueSize is 0. (For a text,
// whose ValueSize is its length, that is the length - 1.)
inline uint32_t RecordCount(const VarData& table) {
  const uint32_t size = ValueSize(table);
  return size > 0 ? size - 1 : 0;
}

// A copy of the table's format name, element 0 of the header, with its letters as stored; the
// empty text when that element is not a KindAnsi value or has no text. Raises std::bad_alloc
// when no buffer can be had for the copy.
inline AString FormatName(const VarData& table) {
  const VarData name = Item(table, 0, 0);
  const char* text = nullptr;
  if (AnsiText(name, &text) && text) return AString(text);
  return AString();
}

// --- NamedValue -----------------------------------------------------------------------------

#pragma pack(push, 4)
// A table value and the map of its member names to member indexes. Owns the value (with the one
// guts reference a VarData holds) and the names handle; copies share the table's guts and the
// map's body (an insert through one handle detaches it, so the other's names do not change).
struct NamedValue {
  VarData value;  // the table
  SIMap names;    // member name -> member index; null only when no handle cell could be had

  // A KindMissing value and a new, empty names handle.
  NamedValue() : value(VarData::Missing()), names(SIMapCreate()) {}

  // Shares the other's guts (one more reference) and copies its names handle.
  NamedValue(const NamedValue& other) : value(other.value), names(SIMapCopy(other.names)) {}

  // Shares the guts of `table` and copies the handle `tableNames`, which the caller keeps.
  NamedValue(const VarData& table, SIMap tableNames) : value(table), names(SIMapCopy(tableNames)) {}

  // Assigns the value; then, unless both are one object, swaps this handle for a copy of the
  // other's.
  NamedValue& operator=(const NamedValue& other) {
    value = other.value;
    if (&names != &other.names) {
      SIMapDestroy(names);
      names = SIMapCopy(other.names);
    }
    return *this;
  }

  // Destroys the names handle, then the value.
  ~NamedValue() { SIMapDestroy(names); }

  // The index that the names map gives `name` (letter case ignored), or -1. Reaches SIMapFind
  // through EntryTable slot 12, which only reads: a handle without a map body answers -1.
  int32_t MemberIndex(AString name) const { return GetEntryTable().slot12_SIMapFind(names, &name); }
};
#pragma pack(pop)

#if VRK_TARGET_32BIT
static_assert(sizeof(NamedValue) == 16, "NamedValue is 16 bytes on 32-bit targets");
#else
static_assert(sizeof(NamedValue) == 20, "NamedValue is 20 bytes on 64-bit targets");
#endif
static_assert(offsetof(NamedValue, names) == sizeof(VarData), "the names handle follows the value");

}  // namespace varok

#endif  // VAROK_NAMED_VALUE_H
