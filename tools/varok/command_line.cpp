/*
 * Turns the argument list into either a command or an error message, without running or printing
 * anything. The first argument picks the command, and only read goes on to a loop over options and
 * texts. The result carries a success flag, so a caller has to check it before using the command.
 */
#include "command_line.h"

namespace varok_tool {
namespace {

ParsedCommandLine Success(Command command) { return {true, std::move(command), ""}; }
ParsedCommandLine Failure(std::string error) { return {false, Command{}, std::move(error)}; }

bool IsLongOption(const std::string& argument) {
  // A bare "--" is excluded by the length test, as it ends the options.
  return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

// The options that every command takes: help and version.
bool IsHelpOrVersion(const std::string& argument, CommandKind* kind) {
  if (argument == "--help" || argument == "-h")
    *kind = CommandKind::kHelp;
  else if (argument == "--version")
    *kind = CommandKind::kVersion;
  else
    return false;
  return true;
}

// Options come before the texts; "--" ends them. Among the texts an argument that looks like an
// option is an error rather than a text, so that a misplaced option never passes as a text.
ParsedCommandLine ParseRead(const std::vector<std::string>& arguments) {
  Command command;
  command.kind = CommandKind::kRead;
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded) {
      // After "--" even "-" is taken literally, hence the false: the operand is not standard
      // input.
      command.operands.push_back({false, argument});
      continue;
    }
    const bool amongTexts = !command.operands.empty();
    CommandKind kind = CommandKind::kHelp;  // set by IsHelpOrVersion when it answers true
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--tsv" || IsHelpOrVersion(argument, &kind)) {
      if (amongTexts)
        return Failure("option '" + argument + "' after a text: options go before the texts");
      if (argument == "--tsv") {
        command.tsv = true;
      } else {
        // Help and version win at once: a --tsv seen earlier is dropped and the arguments after
        // this one are not looked at.
        Command other;
        other.kind = kind;
        return Success(other);
      }
    } else if (IsLongOption(argument)) {
      return Failure("unknown option '" + argument +
                     "' for read (a text that begins with -- goes after --)");
    } else {
      // Only a lone "-" means standard input, and it carries no text. Arguments with a single
      // dash, such as "-5", are ordinary texts.
      command.operands.push_back({argument == "-", argument == "-" ? "" : argument});
    }
  }
  if (command.operands.empty())
    return Failure("read needs a text, or - to read texts from standard input");
  return Success(command);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  // A default Command stands for the demo, so it is returned unchanged both for no arguments and
  // for "demo".
  Command command;
  if (arguments.empty()) return Success(command);
  const std::string& first = arguments[0];
  if (first == "read") return ParseRead(arguments);
  if (first == "demo" && arguments.size() == 1) return Success(command);
  if (first == "demo") return Failure("demo takes no arguments");
  // On success this has already written the kind into `command`.
  if (IsHelpOrVersion(first, &command.kind)) {
    if (arguments.size() == 1) return Success(command);
    return Failure(first + " takes no arguments");
  }
  // A lone "-" is too short for this test and is reported as an unknown command.
  if (first.size() > 1 && first[0] == '-') return Failure("unknown option '" + first + "'");
  return Failure("unknown command '" + first + "'");
}

const char* UsageText() {
  return "usage: varok                            run the demo: register a table format, check\n"
         "                                        values against it\n"
         "       varok read [--tsv] [--] TEXT...  show how the library reads each TEXT; - reads\n"
         "                                        one text per line of standard input; --tsv\n"
         "                                        prints tab-separated lines\n"
         "       varok [read] -h | --help         this usage\n"
         "       varok [read] --version           the version\n";
}

}  // namespace varok_tool
