// POSIX consoles: bytes pass unchanged, arguments arrive as the user's (UTF-8) bytes.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "console.h"

namespace varok_tool {

// POSIX streams make no difference between text and binary, so standard input needs no switch.
void PrepareConsole() {}

bool OutputShowsColour() { return isatty(STDOUT_FILENO) == 1 && !EnvironmentRefusesColour(); }

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool InputIsFile() {
  struct stat status {};
  // fstat looks at the open descriptor, so input redirected from a file counts, while a pipe or a
  // terminal does not.
  return fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
}

const char* EndOfInputKeys() { return "Ctrl-D"; }

size_t OutputLineWidth() {
  if (size_t columns = ColumnsFromEnvironment()) return columns;
  // A terminal that does not know its size reports 0 columns, which callers read as no limit.
  winsize size{};
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
    return size.ws_col;
  return 0;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace varok_tool
