// The functions of the MSVC-ABI test module (msvc_abi_module.dll): extern "C", cdecl, found by
// name. The module's own guts are counted plainly and read as true.
#ifndef VAROK_TESTS_MSVC_ABI_MSVC_MODULE_H
#define VAROK_TESTS_MSVC_ABI_MSVC_MODULE_H

#include "varok/guts.h"

namespace msvc_module {

// The kind code of the values holding the module's guts (GutsFlag with a client code).
constexpr uint16_t kKind = 0x1021;

// Stores, with SetAt, a value holding a new guts of the module that reads as `asDouble`, and
// answers that guts (borrowed: the element holds its one reference).
using StoreNew = varok::IVarDataGuts* (*)(varok::IVarDataSequence* sequence, uint32_t index,
                                          double asDouble);
// Whether the guts of the last StoreNew has been destroyed.
using Destroyed = bool (*)();
// Reads element `index` with GetAt: stores its kind and guts (borrowed) and answers the guts'
// count while the answer of GetAt holds it (0 without guts).
using Read = uint32_t (*)(varok::IVarDataSequence* sequence, uint32_t index, uint16_t* kind,
                          varok::IVarDataGuts** guts);
// to->SetAt(toIndex, from->GetAt(fromIndex)).
using Copy = void (*)(varok::IVarDataSequence* from, uint32_t fromIndex,
                      varok::IVarDataSequence* to, uint32_t toIndex);
// A new sequence implemented by the module (count 1, owned by the caller).
using NewSequence = varok::IVarDataSequence* (*)();

}  // namespace msvc_module

#endif  // VAROK_TESTS_MSVC_ABI_MSVC_MODULE_H
