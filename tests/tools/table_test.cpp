#include "table.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace varok_tool {
namespace {

// What a TableWriter writes: the header, then the rows, into a temporary file.
std::string Written(const TableColumns& columns, const std::vector<Cells>& rows, size_t lineWidth,
                    bool colour = false) {
  // The writer is given an open file and leaves closing it to this function; the rewind before
  // reading also flushes what was written.
  std::FILE* file = std::tmpfile();
  TableWriter writer(file, columns, lineWidth, colour);
  writer.WriteHeader();
  for (const Cells& row : rows) writer.WriteRow(row);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// The width 0 marks the first column as the one that takes whatever the others leave; word is 5
// wide and n is 3.
const TableColumns kThree = {{"text", "word", "n"}, {0, 5, 3}};

// Padding must go by columns, not bytes: two wide characters and their quotes take 6 of the 26, so
// 20 blanks of padding and 2 of gap follow. The last column gets no padding, so no line ends in
// blanks.
TEST(Table, AlignsColumnsByDisplayWidth) {
  // Two wide characters (4 columns), a letter with a combining acute (1), an emoji (2).
  const std::vector<Cells> rows = {{"\"\xE6\x97\xA5\xE6\x9C\xAC\"", "-", "1"},
                                   {"\"e\xCC\x81\"", "true", "-"},
                                   {"\"\xF0\x9F\x91\x8D\"", "false", "22"}};
  EXPECT_EQ(Written(kThree, rows, 38),  // 38 - (2 + 5) - (2 + 3): the first column is 26 wide
            "text                        word   n\n"
            "\"\xE6\x97\xA5\xE6\x9C\xAC\"                      -      1\n"
            "\"e\xCC\x81\"                         true   -\n"
            "\"\xF0\x9F\x91\x8D\"                        false  22\n");
}

TEST(Table, WrapsTheFirstColumnAndLetsOtherCellsPush) {
  // The first column is 16 wide, so the 28 characters of the quoted alphabet split into 16 and 12,
  // with the other cells on the first line only. "toolong" is 2 wider than its column and is not
  // cut; it moves the cell after it 2 to the right.
  const std::vector<Cells> rows = {{"\"abcdefghijklmnopqrstuvwxyz\"", "-", "1"},
                                   {"\"x\"", "toolong", "12"}};
  EXPECT_EQ(Written(kThree, rows, 16 + 7 + 5),
            "text              word   n\n"
            "\"abcdefghijklmno  -      1\n"
            "pqrstuvwxyz\"\n"
            "\"x\"               toolong  12\n");
  EXPECT_EQ(Written(kThree, {{"\"x\"", "-", "1"}}, 0), std::string("text") + std::string(22, ' ') +
                                                           "word   n\n\"x\"" +
                                                           std::string(23, ' ') + "-      1\n")
      << "without a line width the first column is 24 wide";
}

// The two fixed columns and their gaps need 12 of the 10 columns, so no room is left for the text.
// Each row then becomes a block without a header, its labels padded to the longest one and a blank
// line between blocks. The quoted text wraps at the full line width: 10 columns, then the rest.
TEST(Table, NarrowLinesTurnRowsIntoBlocks) {
  const std::vector<Cells> rows = {
      {"\"yes\"", "true", "-"}, {"\"0123456789\"", "-", "12"}, {"\"01234567 9\"", "-", "-"}};
  EXPECT_EQ(Written(kThree, rows, 10),
            "\"yes\"\n"
            "  word  true\n"
            "  n     -\n"
            "\n"
            "\"012345678\n"
            "9\"\n"
            "  word  -\n"
            "  n     12\n"
            "\n"
            "\"01234567\n"  // the blank where the text wraps ends no line
            "9\"\n"
            "  word  -\n"
            "  n     -\n");
}

// Names are bold and a lone "-" is faint. The padding stays outside the escapes and is counted as
// if they were not there, so the columns stand where they would without colour.
TEST(Table, ColourOnlyAddsEscapes) {
  const std::vector<Cells> rows = {{"\"x\"", "-", "1"}};
  EXPECT_EQ(Written({{"text", "word"}, {0, 4}}, {{"\"x\"", "-"}}, 0, true),
            "\x1b[1mtext\x1b[0m" + std::string(22, ' ') + "\x1b[1mword\x1b[0m\n\"x\"" +
                std::string(23, ' ') + "\x1b[2m-\x1b[0m\n");
  EXPECT_EQ(Written(kThree, rows, 10, true),
            "\"x\"\n  \x1b[1mword\x1b[0m  \x1b[2m-\x1b[0m\n  \x1b[1mn\x1b[0m     1\n");
}

TEST(Table, CellsKeepEveryTextOnOneLine) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"", "\"\""},
      {"a\tb\n\"c\"\\\x01\x7f", "\"a\\tb\\n\\\"c\\\"\\\\\\x01\\x7f\""},
      // A carriage return has its C escape, like a tab or a newline, alone and in a line end.
      {"a\rb", "\"a\\rb\""},
      {"line\r\n", "\"line\\r\\n\""},
      // The other C0 controls around it go by code point.
      {"\x0c\r\x0e", "\"\\x0c\\r\\x0e\""},
      // C1 controls (C2 80 to C2 9F in UTF-8) are escaped by code point; the characters around
      // them and the next two-byte ones (U+00A0, U+00E9) are not.
      {"\xC2\x80\xC2\x85x\xC2\x9B[2J\xC2\x9F", "\"\\x80\\x85x\\x9b[2J\\x9f\""},
      {"\xC2\xA0\xC3\xA9\xC2", "\"\xC2\xA0\xC3\xA9\xC2\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuotedCell(c.text), c.cell) << "the text shown as " << c.cell;
  EXPECT_EQ(TsvField("a\tb\r\n\\\"c\""), "a\\tb\\r\\n\\\\\"c\"");
  EXPECT_EQ(TsvLine({"a", "", "c"}), "a\t\tc\n");
}

}  // namespace
}  // namespace varok_tool
