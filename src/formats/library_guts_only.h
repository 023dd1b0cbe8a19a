// Whether a value holds only guts that this library made, at any depth.
#ifndef VAROK_SRC_FORMATS_LIBRARY_GUTS_ONLY_H
#define VAROK_SRC_FORMATS_LIBRARY_GUTS_ONLY_H

#include "varok/vardata.h"

namespace varok {

// True when every guts object reachable from `value` (the value's own, the elements of its
// sequences and of sequences nested in them, the values its cells hold) is one of the library's
// own classes, so that releasing the value calls no other module's code. Reads in place and calls
// nothing on any object. False when it cannot tell (no memory to keep track of the walk).
bool HoldsOnlyLibraryGuts(const VarData& value) noexcept;

}  // namespace varok

#endif  // VAROK_SRC_FORMATS_LIBRARY_GUTS_ONLY_H
