// The fields of the ANSI string objects, whose class follows the text's length: a text of up to
// ShortAnsiHead::kLongest bytes lives inside its object (values/short_text_head.h), a longer one
// after it in the same block (values/trailing_payload.h). Either way one block per string.
#ifndef VAROK_SRC_VALUES_ANSI_HEADS_H
#define VAROK_SRC_VALUES_ANSI_HEADS_H

#include "values/short_text_head.h"
#include "values/trailing_payload.h"
#include "varok/guts.h"

namespace varok {

using ShortAnsiHead = ShortTextHead<char, kShortTextRoom<IVarDataAnsi, IAnsiGuts>>;
using AnsiHead = TrailingPayload<char, 1>;

}  // namespace varok

#endif  // VAROK_SRC_VALUES_ANSI_HEADS_H
