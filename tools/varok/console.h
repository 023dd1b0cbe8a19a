// What the tool needs from the process's console, one source per platform (chosen by the build).
#ifndef VAROK_TOOLS_VAROK_CONSOLE_H
#define VAROK_TOOLS_VAROK_CONSOLE_H

#include <string>
#include <vector>

namespace varok_tool {

// Sets standard input to binary (every byte reaches the reader; no end-of-file character) and,
// on a console that needs it, UTF-8 output. Call once, before any input or output.
void PrepareConsole();

// True when standard output is a terminal that shows colour (not with NO_COLOR set or a dumb
// terminal; on Windows, a console whose escape-sequence mode this switches on).
bool OutputIsTerminal();

// The arguments after the program name, as UTF-8 texts.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_CONSOLE_H
