/*
 * Feeds argument lists, without the program's name, to ParseCommandLine and looks at what comes
 * back: either a command with its operands, or ok false with an error text. Nothing is run here,
 * so the tests pin only the grammar: which word picks the command, where options may stand, and
 * when an argument counts as a text.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace varok_tool {
namespace {

using Arguments = std::vector<std::string>;

// No arguments at all mean the demo. A help or version option among read's options wins even when
// read has no text, a case that would otherwise be an error. After -- the same word is an ordinary
// text, so the last row stays a read.
TEST(CommandLine, ChoosesTheCommand) {
  struct Case {
    Arguments arguments;
    CommandKind kind;
  };
  const Case cases[] = {
      {{}, CommandKind::kDemo},
      {{"demo"}, CommandKind::kDemo},
      {{"--help"}, CommandKind::kHelp},
      {{"-h"}, CommandKind::kHelp},
      {{"read", "--help"}, CommandKind::kHelp},
      {{"read", "-h"}, CommandKind::kHelp},
      {{"read", "--tsv", "--help", "x"}, CommandKind::kHelp},
      {{"--version"}, CommandKind::kVersion},
      {{"read", "--version"}, CommandKind::kVersion},
      {{"read", "x"}, CommandKind::kRead},
      {{"read", "--", "--help"}, CommandKind::kRead},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // The kind is compared only once the parse has succeeded; a failed one ends the test here and
    // prints the arguments with the parser's error.
    ASSERT_TRUE(parsed.ok) << testing::PrintToString(c.arguments) << ": " << parsed.error;
    EXPECT_EQ(parsed.command.kind, c.kind) << testing::PrintToString(c.arguments);
  }
}

// The operands must keep their order on the command line, since texts and standard input can be
// mixed. Of the eight arguments, read, the first --tsv and the first -- leave no operand, so five
// remain.
TEST(CommandLine, ReadKeepsTextsAndStandardInputInOrder) {
  ParsedCommandLine parsed =
      ParseCommandLine({"read", "--tsv", "yes", "-", "-42", "--", "--tsv", "-"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.command.tsv);
  const std::vector<ReadOperand>& operands = parsed.command.operands;
  ASSERT_EQ(operands.size(), 5u);
  EXPECT_FALSE(operands[0].fromStandardInput);
  EXPECT_EQ(operands[0].text, "yes");
  EXPECT_TRUE(operands[1].fromStandardInput);
  EXPECT_EQ(operands[2].text, "-42") << "a text may start with one minus sign";
  EXPECT_EQ(operands[3].text, "--tsv") << "after -- every argument is a text";
  EXPECT_FALSE(operands[4].fromStandardInput) << "after -- even - is a text";
  EXPECT_EQ(operands[4].text, "-");
}

// Options of read must come before its first operand, and - counts as one, so even --help is
// refused after it. A single leading minus is accepted for a text such as -42, but --5 is taken
// for an option unless -- precedes it.
TEST(CommandLine, RejectsWhatItDoesNotKnow) {
  struct Case {
    Arguments arguments;
    const char* error;
  };
  // clang-format off
  const Case cases[] = {
      {{"reed"}, "unknown command 'reed'"},
      {{"--colour"}, "unknown option '--colour'"},
      {{"-x"}, "unknown option '-x'"},
      {{"read"}, "read needs a text"},
      {{"read", "--"}, "read needs a text"},
      {{"read", "--tsv"}, "read needs a text"},
      {{"read", "--csv", "1"}, "unknown option '--csv' for read"},
      {{"read", "1", "--5", "2"}, "unknown option '--5' for read (a text that begins with -- goes after --)"},
      {{"read", "x", "--tsv"}, "option '--tsv' after a text: options go before the texts"},
      {{"read", "-", "--tsv"}, "option '--tsv' after a text"},
      {{"read", "x", "--help"}, "option '--help' after a text"},
      {{"read", "x", "-h"}, "option '-h' after a text"},
      {{"read", "x", "--version"}, "option '--version' after a text"},
      {{"-h", "read"}, "-h takes no arguments"},
      {{"demo", "now"}, "demo takes no arguments"},
      {{"--version", "x"}, "--version takes no arguments"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_FALSE(parsed.ok) << testing::PrintToString(c.arguments);
    // The expected text need only occur somewhere in the error, so a row may give just the part
    // that matters, as the short "after a text" rows do.
    EXPECT_NE(parsed.error.find(c.error), std::string::npos)
        << testing::PrintToString(c.arguments) << " gave: " << parsed.error;
  }
}

}  // namespace
}  // namespace varok_tool
