#include "table.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace varok_tool {
namespace {

std::string Written(const Table& table, bool colour) {
  std::FILE* file = std::tmpfile();
  table.Write(file, colour);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(Table, AlignsColumnsByCodePoints) {
  Table table({"text", "word", "number"});
  table.AddRow({"\"\xC3\xA9t\xC3\xA9\"", "-", "1"});
  table.AddRow({"\"yes\"", "true", "-"});
  EXPECT_EQ(Written(table, false),
            "text   word  number\n"
            "\"\xC3\xA9t\xC3\xA9\"  -     1\n"
            "\"yes\"  true  -\n");
}

TEST(Table, ColourOnlyAddsEscapes) {
  Table table({"text", "word"});
  table.AddRow({"\"x\"", "-"});
  std::string coloured = Written(table, true);
  EXPECT_EQ(coloured, "\x1b[1mtext\x1b[0m  \x1b[1mword\x1b[0m\n\"x\"   \x1b[2m-\x1b[0m\n");
  EXPECT_EQ(Written(table, false), "text  word\n\"x\"   -\n");
}

TEST(Table, CellsKeepEveryTextOnOneLine) {
  EXPECT_EQ(QuotedCell("a\tb\n\"c\"\\\x01\x7f"), "\"a\\tb\\n\\\"c\\\"\\\\\\x01\\x7f\"");
  EXPECT_EQ(QuotedCell(""), "\"\"");
  EXPECT_EQ(TsvField("a\tb\r\n\\\"c\""), "a\\tb\\r\\n\\\\\"c\"");
  EXPECT_EQ(TsvLine({"a", "", "c"}), "a\t\tc\n");
}

}  // namespace
}  // namespace varok_tool
