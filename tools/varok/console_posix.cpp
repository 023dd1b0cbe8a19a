// POSIX consoles: bytes pass unchanged, arguments arrive as the user's (UTF-8) bytes.
#include <unistd.h>

#include <cstdlib>

#include "console.h"

namespace varok_tool {

void PrepareConsole() {}

bool OutputIsTerminal() {
  const char* term = std::getenv("TERM");
  bool dumb = term && std::string(term) == "dumb";
  return isatty(STDOUT_FILENO) == 1 && !dumb && !std::getenv("NO_COLOR");
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace varok_tool
