/*
 * Runs the read command from start to finish on temporary files in place of the three standard
 * streams. Arguments go through ParseCommandLine, the resulting command through RunRead, and the
 * tests then look at the exit status and at what was written to output and errors. Settings such
 * as the line width and the end-of-input key are passed in, so no real terminal is needed.
 */
#include "read_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace varok_tool {
namespace {

// A temporary file holding `text`, rewound for reading, or empty for writing.
class TempFile {
 public:
  explicit TempFile(const std::string& text = "") : file_(std::tmpfile()) {
    // Written by size, so NUL bytes in the text reach the file too.
    std::fwrite(text.data(), 1, text.size(), file_);
    std::rewind(file_);
  }
  // A file from tmpfile is deleted when it is closed.
  ~TempFile() { std::fclose(file_); }
  std::FILE* get() { return file_; }
  std::string Contents() {
    // A stream that was just written to must be flushed or repositioned before it is read.
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    // The character is kept as an int so that a byte FF differs from EOF.
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
};

struct ReadRun {
  int status;
  std::string out, err;
};

// EXPECT_TRUE is used because the ASSERT macros return without a value and so fit only void
// functions.
ReadRun RunReadOn(const std::vector<std::string>& arguments, const std::string& input,
                  const ReadSettings& settings = {}) {
  ParsedCommandLine parsed = ParseCommandLine(arguments);
  EXPECT_TRUE(parsed.ok) << parsed.error;
  TempFile in(input), out, err;
  int status = RunRead(parsed.command, in.get(), out.get(), err.get(), settings);
  return {status, out.Contents(), err.Contents()};
}

// The first field of every line after the header.
std::vector<std::string> FirstFields(const std::string& tsv) {
  // Splitting at plain tabs and line feeds is enough, since the command escapes both inside a
  // field. The fields are returned still escaped.
  std::vector<std::string> fields;
  size_t start = tsv.find('\n') + 1;
  while (start < tsv.size()) {
    size_t end = tsv.find('\n', start);
    fields.push_back(tsv.substr(start, tsv.find('\t', start) - start));
    start = end + 1;
  }
  return fields;
}

TEST(ReadCommand, ReadsArgumentsAndInputLinesInCommandLineOrder) {
  // The lines of the input take the place of the - between the two arguments, which makes six
  // rows.
  ReadRun run = RunReadOn({"read", "--tsv", "first", "-", "last"}, "a\r\nb\n\nc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FirstFields(run.out), (std::vector<std::string>{"first", "a", "b", "", "c", "last"}))
      << "CR LF and LF both end a line, an empty line is an empty text, a last line needs no end";
}

TEST(ReadCommand, SkipsBadTextsNamingThemAndReadsTheRest) {
  // The length 10 is needed because the literal holds a NUL: 3 bytes for "on", 3 for the bad
  // second line and 4 for the third, line ends included. The fifth line is an encoded surrogate
  // and has no line end.
  std::string input = std::string("on\n\xC3\x28\nx\0y\n", 10) + "off\n\xED\xA0\x80";
  ReadRun run = RunReadOn({"read", "--tsv", "\xFF", "-"}, input);
  // The status is 1 as soon as one text is skipped, although two others were read.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "varok: text argument 1 is not valid UTF-8; skipped\n"
            "varok: standard input line 2 is not valid UTF-8; skipped\n"
            "varok: standard input line 3 holds a NUL byte; skipped\n"
            "varok: standard input line 5 is not valid UTF-8; skipped\n");
  EXPECT_EQ(FirstFields(run.out), (std::vector<std::string>{"on", "off"}));
}

TEST(ReadCommand, TabSeparatedFieldsEscapeTabsAndBackslashes) {
  ReadRun run = RunReadOn({"read", "--tsv", "a\tb\\"}, "");
  EXPECT_EQ(FirstFields(run.out), (std::vector<std::string>{"a\\tb\\\\"}));
  size_t header = run.out.find('\n');
  // Ten fields have nine tabs between them; the tab inside the text would make a tenth if it were
  // not escaped.
  EXPECT_EQ(std::count(run.out.begin() + header + 1, run.out.end(), '\t'), 9) << "ten fields";
}

TEST(ReadCommand, TypedInputGetsOneHintBeforeItIsRead) {
  // A non-empty endOfInput marks the input as typed at a terminal, and its text goes into the
  // hint. The second - finds the input used up, so it adds neither a row nor another hint.
  ReadSettings typed;
  typed.endOfInput = "Ctrl-D";
  ReadRun run = RunReadOn({"read", "--tsv", "-", "x", "-"}, "yes\n", typed);
  EXPECT_EQ(run.err, "varok: reading one text per line from the terminal; Ctrl-D ends\n");
  EXPECT_EQ(FirstFields(run.out), (std::vector<std::string>{"yes", "x"}));
  EXPECT_EQ(RunReadOn({"read", "-"}, "yes\n").err, "") << "no hint when the input is no terminal";
  EXPECT_EQ(RunReadOn({"read", "x"}, "", typed).err, "") << "no hint when nothing is read from it";
}

TEST(ReadCommand, TableKeepsToTheLineWidth) {
  ReadSettings narrow;
  // At 60 columns the row becomes a block with one line per reading. "12:30" is taken as minutes
  // and seconds: 750 s / 86400 = 0.00868 days.
  narrow.lineWidth = 60;
  ReadRun run = RunReadOn({"read", "12:30"}, "", narrow);
  EXPECT_EQ(run.out,
            "\"12:30\"\n"
            "  word           -\n"
            "  number         -\n"
            "  time           duration 0:12:30 = 0.0086805555555555559\n"
            "  ANSI ToBool    true\n"
            "  ANSI ToDouble  0.0086805555555555559\n"
            "  wide ToBool    true\n"
            "  wide ToDouble  0.0086805555555555559\n");
  ReadSettings wide;
  wide.lineWidth = 200;
  run = RunReadOn({"read", "-"}, "12/31/1999 23:59\n", wide);
  // Finds the longest line in bytes, which equals its columns here because the text is ASCII.
  size_t longest = 0;
  for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    longest = std::max(longest, end - start);
  EXPECT_LE(longest, 200u) << run.out;
  EXPECT_GT(longest, 180u) << "the texts column takes what the others leave:\n" << run.out;
}

// Each input line must end up as exactly one row or one message, whatever bytes it holds. The seed
// is fixed so that a failure can be repeated.
TEST(ReadCommand, AnyBytesAreReadOrSkippedLineByLine) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 60);
  std::string input;
  const int lines = 3000;
  for (int i = 0; i < lines; ++i) {
    for (int n = length(random); n > 0; --n) {
      char c = static_cast<char>(byte(random));
      // A random line feed would split the line and upset the count of 3000, so it becomes a
      // blank.
      input += c == '\n' ? ' ' : c;
    }
    input += '\n';
  }
  ReadRun run = RunReadOn({"read", "--tsv", "-"}, input);
  size_t rows = FirstFields(run.out).size();
  size_t skipped = static_cast<size_t>(std::count(run.err.begin(), run.err.end(), '\n'));
  EXPECT_EQ(rows + skipped, static_cast<size_t>(lines));
  // Makes sure the random bytes did produce invalid lines, so the sum above covers skipping as
  // well.
  EXPECT_GT(skipped, 0u);
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace varok_tool
