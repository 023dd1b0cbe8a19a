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

namespace value_factories_detail {
// Grows `sequence`, a new one of the library's (empty), to `count` elements at once by storing
// element count - 1 first: the other stores then fill slots that exist, and none of them can be
// dropped for want of memory. Raises std::bad_alloc when the sequence cannot grow.
inline void GrowTo(IVarDataSequence* sequence, uint32_t count, const VarData& last) {
  sequence->SetAt(count - 1, last);
  if (sequence->Count() != count) VRK_RAISE(std::bad_alloc());
}
}  // namespace value_factories_detail

// A KindSequence value holding copies of `elements` at indexes 0, 1, ... KindMissing elements at
// the end are not stored (SetAt ignores them), which reads the same: missing elements. Raises
// std::bad_alloc when memory runs out; no element is ever left out.
inline VarData SequenceValue(std::initializer_list<VarData> elements = {}) {
  IVarDataSequence* sequence = value_factories_detail::Made(NewVectorGuts());
  VarData value = VarData::Adopt(KindSequence, sequence);
  uint32_t stored = 0;  // one past the last element that is not missing
  uint32_t index = 0;
  for (const VarData& element : elements) {
    ++index;
    if (element.Kind() != KindMissing) stored = index;
  }
  if (stored == 0) return value;
  value_factories_detail::GrowTo(sequence, stored, elements.begin()[stored - 1]);
  for (uint32_t i = 0; i + 1 < stored; ++i) sequence->SetAt(i, elements.begin()[i]);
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

namespace value_factories_detail {
// A sequence whose copy is being made, on the way from the value DeepCopy was given to the
// element now copied: an element that is one of them is the copy itself, so a sequence that holds
// itself is copied into one that holds itself.
struct SequenceInCopy {
  const IVarDataGuts* source;
  const VarData* copy;
  const SequenceInCopy* outer;
};

inline VarData DeepCopyOf(const VarData& value, const SequenceInCopy* outer) {
  IVarDataGuts* guts = value.Guts();
  // Texts never change; nor does any guts that is neither a sequence nor a cell.
  if (!guts || value.Kind() == KindAnsi || value.Kind() == KindUnicode) return value;
  if (value.type & IndexFlag) {
    for (const SequenceInCopy* copying = outer; copying; copying = copying->outer)
      if (copying->source == guts) return *copying->copy;
    const GutsPtr<IVarDataSequence> source = GutsOf<IVarDataSequence>(value);
    if (source) {
      IVarDataSequence* target = Made(NewVectorGuts());
      VarData copy = VarData::Adopt(value.Kind(), target);
      copy.type = value.type;
      const uint32_t count = source->Count();
      if (count == 0) return copy;
      const SequenceInCopy here{guts, &copy, outer};
      // Grown to the source's count before any element is copied into it, so that missing
      // elements at the end keep their places as well.
      GrowTo(target, count, VarData::Bool(false));
      for (uint32_t i = 0; i < count; ++i) target->SetAt(i, DeepCopyOf(source->GetAt(i), &here));
      return copy;
    }
  }
  // A cell never changes, but the value it holds may be a sequence: such a cell is copied with a
  // copy of that value, any other is shared.
  const GutsPtr<IVarDataCell> cell = GutsOf<IVarDataCell>(value);
  if (!cell) return value;
  uint16_t labelA = 0, labelB = 0;
  VarData held;
  cell->GetCell(&labelA, &labelB, &held);
  const VarData heldCopy = DeepCopyOf(held, outer);
  if (heldCopy.Guts() == held.Guts()) return value;
  VarData copy = VarData::Adopt(value.Kind(), Made(NewCellGuts(labelA, labelB, &heldCopy)));
  copy.type = value.type;
  return copy;
}
}  // namespace value_factories_detail

// A copy of `value` that shares no sequence with it: every sequence (any indexable value whose
// guts answer IVarDataSequence, a client's own included), and every sequence nested in one or held
// by a cell, is copied into a new sequence of the library's, under the same type word and with
// the same count; a cell holding such a value is copied too. Other guts (texts, byte blocks, a
// client's other objects) never change and are shared. What a store into one side changes is never
// seen by the other. A sequence that holds itself is copied into one that holds itself (neither
// is ever freed: that is the cycle's). Raises std::bad_alloc when memory runs out, and passes on
// whatever a client's guts raise; nothing is left of a copy that did not complete.
inline VarData DeepCopy(const VarData& value) {
  return value_factories_detail::DeepCopyOf(value, nullptr);
}

}  // namespace varok

#endif  // VAROK_VALUE_FACTORIES_H
