// varok: shows what the library does. With no arguments it runs the demo; `varok read` shows
// how the library reads texts. Exit status: 0 done, 1 a text was skipped or the demo failed,
// 2 a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "command_line.h"
#include "console.h"
#include "demo.h"
#include "read_command.h"
#include "varok/version.h"

namespace {

using namespace varok_tool;

int Run(int argc, char** argv) {
  PrepareConsole();
  try {
    ParsedCommandLine parsed = ParseCommandLine(CommandLineArguments(argc, argv));
    if (!parsed.ok) {
      std::fprintf(stderr, "varok: %s\n%s", parsed.error.c_str(), UsageText());
      return 2;
    }
    switch (parsed.command.kind) {
      case CommandKind::kHelp:
        std::fputs("varok " VAROK_VERSION ": a look at the varok runtime-support library.\n\n",
                   stdout);
        std::fputs(UsageText(), stdout);
        return 0;
      case CommandKind::kVersion: std::fputs("varok " VAROK_VERSION "\n", stdout); return 0;
      case CommandKind::kRead: {
        ReadSettings settings;
        settings.colour = OutputShowsColour();
        settings.lineWidth = OutputLineWidth();
        if (InputIsTerminal()) settings.endOfInput = EndOfInputKeys();
        settings.flushEachLine = !InputIsFile();
        return RunRead(parsed.command, stdin, stdout, stderr, settings);
      }
      case CommandKind::kDemo: return RunDemo(stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varok: %s\n", error.what());
  }
  return 1;
}

// Flushes standard output and names a failed write on standard error (a full disk, a closed
// stream): a run whose output did not all arrive fails.
bool FinishOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "varok: cannot write standard output%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  return FinishOutput() ? status : 1;
}
