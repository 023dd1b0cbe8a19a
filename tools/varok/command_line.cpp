#include "command_line.h"

namespace varok_tool {
namespace {

ParsedCommandLine Success(Command command) { return {true, std::move(command), ""}; }
ParsedCommandLine Failure(std::string error) { return {false, Command{}, std::move(error)}; }

bool IsOption(const std::string& argument) { return argument.size() > 2 && argument.compare(0, 2, "--") == 0; }

ParsedCommandLine ParseRead(const std::vector<std::string>& arguments) {
  Command command;
  command.kind = CommandKind::kRead;
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "-") {
      command.operands.push_back({true, ""});
    } else if (!optionsEnded && IsOption(argument)) {
      if (argument == "--tsv") {
        command.tsv = true;
      } else if (argument == "--help") {
        Command help;
        help.kind = CommandKind::kHelp;
        return Success(help);
      } else {
        return Failure("unknown option '" + argument + "' for read");
      }
    } else {
      command.operands.push_back({false, argument});
    }
  }
  if (command.operands.empty()) return Failure("read needs a text, or - to read texts from standard input");
  return Success(command);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  Command command;
  if (arguments.empty()) return Success(command);
  const std::string& first = arguments[0];
  if (first == "read") return ParseRead(arguments);
  if (first == "demo" && arguments.size() == 1) return Success(command);
  if (first == "demo") return Failure("demo takes no arguments");
  if ((first == "--help" || first == "-h") && arguments.size() == 1) {
    command.kind = CommandKind::kHelp;
    return Success(command);
  }
  if (first == "--version" && arguments.size() == 1) {
    command.kind = CommandKind::kVersion;
    return Success(command);
  }
  if (first == "--help" || first == "-h" || first == "--version") return Failure(first + " takes no arguments");
  if (first.size() > 1 && first[0] == '-') return Failure("unknown option '" + first + "'");
  return Failure("unknown command '" + first + "'");
}

const char* UsageText() {
  return "usage: varok                       run the demo: register a table format, check values against it\n"
         "       varok read [--tsv] TEXT...  show how the library reads each TEXT; - reads one text per\n"
         "                                   line of standard input; --tsv prints tab-separated lines\n"
         "       varok --help | --version\n";
}

}  // namespace varok_tool
