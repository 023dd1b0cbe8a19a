// Rows of cells written as they come: as an aligned table or as blocks of lines (for people),
// or as tab-separated lines (for scripts).
#ifndef VAROK_TOOLS_VAROK_TABLE_H
#define VAROK_TOOLS_VAROK_TABLE_H

#include <cstdio>
#include <string>
#include <vector>

namespace varok_tool {

using Cells = std::vector<std::string>;

// Cell text that means "the reader did not accept the text"; dimmed in colour.
extern const char* const kNotRead;

// The columns of a table: a title each, and the fixed width (in terminal columns) of every column
// but the first, which holds texts of any length and takes the width that is left.
struct TableColumns {
  Cells titles;
  std::vector<size_t> widths;  // widths[0] is not used
};

// Writes rows one by one, so that nothing is held back: every column has its width before the
// first row. With a line width (the terminal's), the first column takes what the others leave,
// and when that is less than kNarrowestFirstColumn each row is written as a block instead: the
// first cell, then one line per other column, its title and its cell. Without one (0), the first
// column is kUnlimitedFirstColumn wide. A first cell wider than its column is wrapped onto lines
// of its own; any other cell wider than its column pushes the rest of its row to the right.
// Widths count terminal columns (DisplayWidth), and no line has trailing blanks. With `colour`,
// titles are bold and kNotRead cells dim (ANSI escapes); the text is the same either way. Cells
// are UTF-8 without control characters.
class TableWriter {
 public:
  static constexpr size_t kNarrowestFirstColumn = 16;
  static constexpr size_t kUnlimitedFirstColumn = 24;

  TableWriter(std::FILE* out, TableColumns columns, size_t lineWidth, bool colour);

  // The column titles, as the first line of a table; blocks have none.
  void WriteHeader();
  // One row, one cell per column.
  void WriteRow(const Cells& row);

 private:
  void WriteTableLine(const Cells& row, bool isTitle);
  void WriteBlock(const Cells& row);
  std::string Styled(const std::string& cell, bool isTitle) const;
  size_t ColumnWidth(size_t column) const;  // 0 for a column without a width

  std::FILE* out_;
  TableColumns columns_;
  bool colour_;
  bool blocks_ = false;
  size_t firstWidth_ = kUnlimitedFirstColumn;  // table form: the first column; blocks: the line
  size_t titleWidth_ = 0;                      // blocks: the widest title after the first
  bool anyBlock_ = false;
};

// One tab-separated line of `cells`, ending in a newline. Cells must hold no tab or newline.
std::string TsvLine(const Cells& cells);

// `text` (UTF-8) as a table cell: in double quotes, with \" \\ and C escapes (\t, \n, \r, \xHH)
// for control characters, the C0 ones, DEL and the C1 ones (U+0080 to U+009F, as \x80 to \x9f),
// so that every text shows on one line and none drives the terminal.
std::string QuotedCell(const std::string& text);

// `text` as a tab-separated field: \\, \t, \n and \r escaped, nothing else changed.
std::string TsvField(const std::string& text);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_TABLE_H
