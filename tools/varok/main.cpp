// varok: shows what the library does. With no arguments it runs the demo; `varok read` shows
// how the library reads texts. Exit status: 0 done, 1 a text was skipped or the demo failed,
// 2 a usage error.
#include <cstdio>
#include <exception>

#include "command_line.h"
#include "console.h"
#include "demo.h"
#include "read_command.h"

#ifndef VAROK_VERSION
#error "the build defines VAROK_VERSION"
#endif

int main(int argc, char** argv) {
  using namespace varok_tool;
  PrepareConsole();
  try {
    ParsedCommandLine parsed = ParseCommandLine(CommandLineArguments(argc, argv));
    if (!parsed.ok) {
      std::fprintf(stderr, "varok: %s\n%s", parsed.error.c_str(), UsageText());
      return 2;
    }
    switch (parsed.command.kind) {
      case CommandKind::kHelp:
        std::fputs("varok " VAROK_VERSION ": a look at the varok runtime-support library.\n\n", stdout);
        std::fputs(UsageText(), stdout);
        return 0;
      case CommandKind::kVersion:
        std::fputs("varok " VAROK_VERSION "\n", stdout);
        return 0;
      case CommandKind::kRead:
        return RunRead(parsed.command, stdin, stdout, stderr, OutputIsTerminal());
      case CommandKind::kDemo:
        return RunDemo(stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varok: %s\n", error.what());
  }
  return 1;
}
