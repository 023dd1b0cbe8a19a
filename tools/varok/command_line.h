// The command line of the varok tool.
#ifndef VAROK_TOOLS_VAROK_COMMAND_LINE_H
#define VAROK_TOOLS_VAROK_COMMAND_LINE_H

#include <string>
#include <vector>

namespace varok_tool {

enum class CommandKind { kDemo, kRead, kHelp, kVersion };

// One operand of `read`: a text, or "-" for one text per line of standard input.
struct ReadOperand {
  bool fromStandardInput;
  std::string text;
};

struct Command {
  CommandKind kind = CommandKind::kDemo;
  bool tsv = false;                   // read: tab-separated output
  std::vector<ReadOperand> operands;  // read: in command-line order
};

struct ParsedCommandLine {
  bool ok;
  Command command;
  std::string error;  // one line, without the program name, when !ok
};

// Parses the arguments after the program name. No arguments (or "demo") is the demo; "-h",
// "--help" and "--version" alone, or right after "read", ask for the usage or the version.
// After "read" the options ("--tsv", and those two) come before the texts; "--" makes every later
// argument a text; "-" is standard input; any other argument is a text, also when it starts with
// one "-" ("-42"). An option after a text, and an unknown one, are errors that name it.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage lines, ending in a newline.
const char* UsageText();

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_COMMAND_LINE_H
