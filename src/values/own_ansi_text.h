// OwnAnsiText: the text of one of this library's own ANSI string objects, read in place.
#ifndef VAROK_SRC_VALUES_OWN_ANSI_TEXT_H
#define VAROK_SRC_VALUES_OWN_ANSI_TEXT_H

#include "varok/guts.h"

namespace varok {

// The text of `guts` (not null, the pointer a VarData holds) when it is an ANSI string object
// this library made: what its Text slot answers, without an interface asked or a reference taken
// (told by the object's table address alone, so nothing is called on another module's object).
// Null for any other object.
const char* OwnAnsiText(IVarDataGuts* guts) noexcept;

}  // namespace varok

#endif  // VAROK_SRC_VALUES_OWN_ANSI_TEXT_H
