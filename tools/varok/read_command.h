// `varok read`: reads each text of the command line and of standard input and reports it.
#ifndef VAROK_TOOLS_VAROK_READ_COMMAND_H
#define VAROK_TOOLS_VAROK_READ_COMMAND_H

#include <cstddef>
#include <cstdio>

#include "command_line.h"

namespace varok_tool {

// What the run knows of the terminal around it.
struct ReadSettings {
  bool colour = false;               // the table's ANSI escapes
  size_t lineWidth = 0;              // the width the table keeps to (TableWriter); 0: none
  const char* endOfInput = nullptr;  // standard input is a terminal: the keys that end it
  bool flushEachLine = false;        // each line's result is written out before the next is read
};

// Reports every operand of `command` on `out`, in order: a text as one row, "-" as one row per
// line of `in` (LF or CR LF line ends; a last line without one counts). Each row is written as
// soon as its text is read, so memory holds one line at a time (and with flushEachLine, the
// row leaves the process before the next line is read: a pipe's reader sees it at once). When `in`
// is a terminal, a one-line hint goes to `err` first. A text that is not valid UTF-8 or holds a NUL
// byte is named on `err` (with its line number) and skipped. A failed read of `in` is named on
// `err` and ends the run; so does a failed write to `out`, left for the caller to name (it flushes
// `out` last). Answers the exit status: 0, or 1 when a text was skipped or a stream failed.
int RunRead(const Command& command, std::FILE* in, std::FILE* out, std::FILE* err,
            const ReadSettings& settings);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_READ_COMMAND_H
