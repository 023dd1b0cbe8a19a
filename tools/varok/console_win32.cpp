// Windows consoles: the C run-time opens standard input in text mode (CR LF folding, ^Z as end
// of file) and argv in the ANSI code page, so the tool takes the UTF-16 command line and binary
// input, and switches the console to UTF-8 output with escape sequences.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "utf8.h"

namespace varok_tool {

void PrepareConsole() {
  _setmode(_fileno(stdin), _O_BINARY);
  if (_isatty(_fileno(stdout))) SetConsoleOutputCP(CP_UTF8);
}

bool OutputShowsColour() {
  if (!_isatty(_fileno(stdout)) || EnvironmentRefusesColour()) return false;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  // Colour only where the console interprets escape sequences.
  return SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool InputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool InputIsFile() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK; }

const char* EndOfInputKeys() { return "Ctrl-Z and Enter"; }

size_t OutputLineWidth() {
  if (size_t columns = ColumnsFromEnvironment()) return columns;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (_isatty(_fileno(stdout)) &&
      GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
  return 0;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf16ToUtf8(WideText(wide[i])));
  LocalFree(wide);
  return arguments;
}

}  // namespace varok_tool
