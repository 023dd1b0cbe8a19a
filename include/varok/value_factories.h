// varok/value_factories.h: values made and taken apart without counting by hand.
//
// Each factory creates the guts through the library's export and answers a VarData that owns the
// one reference the export hands out: the value gives it back when it goes. The views answer a
// GutsPtr to one interface of a value's guts, which holds a reference of its own.
//
// When the library answers null (memory has run out) a factory raises std::bad_alloc; this is
// inline code in the caller's module, so the exception never crosses the library. A module built
// without exceptions stops at that point instead (as AString does).
#ifndef VAROK_VALUE_FACTORIES_H
#define VAROK_VALUE_FACTORIES_H

#include <initializer_list>
#include <new>

#include "varok/exports.h"
#include "varok/guts_ptr.h"
#include "varok/vardata.h"

namespace varok {

namespace value_factories_detail {
// `made`, a new object from the library, or std::bad_alloc when there is none.
template <class I>
I* Made(I* made) {
  if (!made) VRK_RAISE(std::bad_alloc());
  return made;
}
}  // namespace value_factories_detail

// A KindAnsi value holding a copy of the NUL-terminated narrow `text` (not null).
inline VarData AnsiValue(const char* text) {
  return VarData::Adopt(KindAnsi, value_factories_detail::Made(NewAnsiGuts(text)));
}

// A KindUnicode value holding a copy of the NUL-terminated UTF-16 `text` (not null).
inline VarData WideValue(const WideChar* text) {
  return VarData::Adopt(KindUnicode, value_factories_detail::Made(NewUnicodeGuts(text)));
}

// A value of the client's raw kind `kind` (it must carry GutsFlag) holding a copy of `length`
// bytes at `bytes`.
inline VarData BytesValue(uint16_t kind, const void* bytes, uint32_t length) {
  return VarData::Adopt(kind, value_factories_detail::Made(NewRawGuts(bytes, length)));
}

// A value of the client's cell kind `kind` (it must carry GutsFlag) holding a copy of `held`
// (its guts gain a reference) with the low 16 bits of each label.
inline VarData CellValue(uint16_t kind, int32_t labelA, int32_t labelB, const VarData& held) {
  return VarData::Adopt(kind, value_factories_detail::Made(NewCellGuts(labelA, labelB, &held)));
}

// A KindSequence value holding copies of `elements` at indexes 0, 1, ... A KindMissing element at
// the end is not stored (SetAt ignores it), which reads the same: a missing element.
inline VarData SequenceValue(std::initializer_list<VarData> elements = {}) {
  IVarDataSequence* sequence = value_factories_detail::Made(NewVectorGuts());
  VarData value = VarData::Adopt(KindSequence, sequence);
  uint32_t index = 0;
  for (const VarData& element : elements) sequence->SetAt(index++, element);
  return value;
}

// A KindAnsi value that takes over `made`, the new object an IAnsiGuts operation answered
// (Capitalize, Concat, Left, ...): its one reference passes to the value. Null (the operation
// ran out of memory) raises std::bad_alloc. Only for a reference the caller owns: a pointer
// borrowed from a handle (Get) must not be handed in.
inline VarData AdoptAnsi(IAnsiGuts* made) {
  GutsPtr<IAnsiGuts> operations = GutsPtr<IAnsiGuts>::Adopt(value_factories_detail::Made(made));
  GutsPtr<IVarDataAnsi> text = operations.As<IVarDataAnsi>();
  return VarData::Adopt(KindAnsi, value_factories_detail::Made(text.Detach()));
}

// Interface I of the value's guts, holding a reference of its own; empty when the value holds no
// guts or its guts have no such interface.
template <class I>
GutsPtr<I> GutsOf(const VarData& value) noexcept {
  return GutsPtr<IVarDataGuts>::Share(value.Guts()).template As<I>();
}

// The string operations of a KindAnsi value (empty for any other value).
inline GutsPtr<IAnsiGuts> AnsiOperations(const VarData& value) noexcept {
  return value.Kind() == KindAnsi ? GutsOf<IAnsiGuts>(value) : GutsPtr<IAnsiGuts>();
}

// The sequence of a KindSequence value (empty for any other value).
inline GutsPtr<IVarDataSequence> AsSequence(const VarData& value) noexcept {
  return (value.type & IndexFlag) ? GutsOf<IVarDataSequence>(value) : GutsPtr<IVarDataSequence>();
}

}  // namespace varok

#endif  // VAROK_VALUE_FACTORIES_H
