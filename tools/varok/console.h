// What the tool needs from the process's console, one source per platform (chosen by the build).
#ifndef VAROK_TOOLS_VAROK_CONSOLE_H
#define VAROK_TOOLS_VAROK_CONSOLE_H

#include <cstddef>
#include <string>
#include <vector>

namespace varok_tool {

// Sets standard input to binary (every byte reaches the reader; no end-of-file character) and,
// on a console that needs it, UTF-8 output. Call once, before any input or output.
void PrepareConsole();

// True when standard output is a terminal that shows colour (not when EnvironmentRefusesColour;
// on Windows, a console whose escape-sequence mode this switches on).
bool OutputShowsColour();

// True when standard input is a terminal: texts are then typed, and the tool says how to end.
bool InputIsTerminal();

// True when standard input is a file on disk: all of it is there already, so nothing is gained
// by writing each result before reading the next line.
bool InputIsFile();

// The keys that end input typed on this platform's terminal ("Ctrl-D").
const char* EndOfInputKeys();

// The width of the lines that the output should keep to: COLUMNS when it is set to a number
// above 0, else the width of the terminal that standard output is, else 0 (no limit).
size_t OutputLineWidth();

// Shared by both platforms: true when NO_COLOR is set to a text that is not empty, or TERM is
// "dumb"; COLUMNS as a width when it is set to a number above 0, else 0.
bool EnvironmentRefusesColour();
size_t ColumnsFromEnvironment();

// The arguments after the program name, as UTF-8 texts.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_CONSOLE_H
