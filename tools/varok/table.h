// Rows of cells written as an aligned table (for people) or as tab-separated lines (for
// scripts).
#ifndef VAROK_TOOLS_VAROK_TABLE_H
#define VAROK_TOOLS_VAROK_TABLE_H

#include <cstdio>
#include <string>
#include <vector>

namespace varok_tool {

using Cells = std::vector<std::string>;

// Cell text that means "the reader did not accept the text"; dimmed in colour.
extern const char* const kNotRead;

// Collects the rows of an aligned table; cells are UTF-8 without control characters.
class Table {
 public:
  // A table with these column titles and no rows yet.
  explicit Table(Cells header) : header_(std::move(header)) {}
  // Appends a row; it should have one cell per column.
  void AddRow(Cells row) { rows_.push_back(std::move(row)); }

  // Writes the header and the rows, each column as wide as its widest cell (counted in code
  // points), columns two blanks apart, no trailing blanks. With `colour`, the header is bold and
  // kNotRead cells are dim (ANSI escapes); the text is the same either way.
  void Write(std::FILE* out, bool colour) const;

 private:
  Cells header_;
  std::vector<Cells> rows_;
};

// One tab-separated line of `cells`, ending in a newline. Cells must hold no tab or newline.
std::string TsvLine(const Cells& cells);

// `text` as a table cell: in double quotes, with \" \\ and C escapes (\t, \n, \r, \xHH) for
// control characters, so that every text shows on one line.
std::string QuotedCell(const std::string& text);

// `text` as a tab-separated field: \\, \t, \n and \r escaped, nothing else changed.
std::string TsvField(const std::string& text);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_TABLE_H
