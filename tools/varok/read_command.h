// `varok read`: reads each text of the command line and of standard input and reports it.
#ifndef VAROK_TOOLS_VAROK_READ_COMMAND_H
#define VAROK_TOOLS_VAROK_READ_COMMAND_H

#include <cstdio>

#include "command_line.h"

namespace varok_tool {

// Reports every operand of `command` on `out`, in order: a text as one row, "-" as one row per
// line of `in` (LF or CR LF line ends; a last line without one counts). A text that is not valid
// UTF-8 or holds a NUL byte is named on `err` (with its line number) and skipped. The table form
// is written once all rows are known; the tab-separated form line by line. Answers the exit
// status: 0, or 1 when a text was skipped.
int RunRead(const Command& command, std::FILE* in, std::FILE* out, std::FILE* err, bool colour);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_READ_COMMAND_H
