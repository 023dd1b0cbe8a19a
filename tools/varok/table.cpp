/*
 * Lays out rows of cells for a terminal and builds the escaped text that may go into them. The
 * TableWriter constructor settles the form once, table or blocks, and WriteHeader and WriteRow
 * follow that choice for the writer's whole life. Each row is built as one string and then written
 * to the stream. The free functions share no state with the writer: QuotedCell and TsvField make
 * text fit for a cell or a field, and TsvLine joins fields without escaping them, so escaping must
 * come first.
 */
#include "table.h"

#include <algorithm>
#include <utility>

#include "display_width.h"

namespace varok_tool {

const char* const kNotRead = "-";

namespace {

constexpr size_t kGap = 2;  // blanks between two columns

// Fills a cell that takes `used` columns out to `width`, and adds the gap to the next column.
void Pad(std::string& line, size_t used, size_t width) {
  // The comparison keeps the unsigned subtraction from wrapping. A cell of 12 columns in a width
  // of 10 gets no fill but still the gap of 2, so it never touches its neighbour.
  line.append((used < width ? width - used : 0) + kGap, ' ');
}

// Ends a line: a piece of a wrapped text may end in a blank, and no line keeps one.
void EndLine(std::string& lines, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  lines += line;
  lines += '\n';
}

}  // namespace

TableWriter::TableWriter(std::FILE* out, TableColumns columns, size_t lineWidth, bool colour)
    : out_(out), columns_(std::move(columns)), colour_(colour) {
  size_t others = 0;
  for (size_t c = 1; c < columns_.titles.size(); ++c) {
    others += kGap + ColumnWidth(c);
    titleWidth_ = std::max(titleWidth_, DisplayWidth(columns_.titles[c]));
  }
  if (lineWidth == 0) return;
  // With other columns of 10 and 8, `others` is 2 + 10 + 2 + 8 = 22: a line of 38 leaves 16 and
  // stays a table, a line of 37 switches to blocks.
  if (lineWidth >= others + kNarrowestFirstColumn) {
    firstWidth_ = lineWidth - others;
  } else {
    blocks_ = true;
    firstWidth_ = lineWidth;
  }
}

std::string TableWriter::Styled(const std::string& cell, bool isTitle) const {
  if (!colour_ || !(isTitle || cell == kNotRead)) return cell;
  return (isTitle ? "\x1b[1m" : "\x1b[2m") + cell + "\x1b[0m";
}

void TableWriter::WriteHeader() {
  if (!blocks_) WriteTableLine(columns_.titles, true);
}

void TableWriter::WriteRow(const Cells& row) {
  if (blocks_)
    WriteBlock(row);
  else
    WriteTableLine(row, false);
}

size_t TableWriter::ColumnWidth(size_t column) const {
  return column < columns_.widths.size() ? columns_.widths[column] : 0;
}

void TableWriter::WriteTableLine(const Cells& row, bool isTitle) {
  std::vector<std::string> firstPieces = SplitToWidth(row.empty() ? "" : row[0], firstWidth_);
  std::string line;
  for (size_t c = 0; c < row.size(); ++c) {
    // Needs at least one piece from SplitToWidth, even for an empty first cell.
    const std::string& cell = c == 0 ? firstPieces[0] : row[c];
    line += Styled(cell, isTitle);
    // The width is taken from the bare cell, since the escapes that Styled adds take bytes but no
    // columns.
    if (c + 1 < row.size()) Pad(line, DisplayWidth(cell), c == 0 ? firstWidth_ : ColumnWidth(c));
  }
  std::string lines;
  EndLine(lines, std::move(line));
  // The remaining pieces go below the finished row, so the other cells stay beside the first
  // piece.
  for (size_t k = 1; k < firstPieces.size(); ++k) EndLine(lines, Styled(firstPieces[k], isTitle));
  std::fputs(lines.c_str(), out_);
}

void TableWriter::WriteBlock(const Cells& row) {
  // A blank line separates blocks; the first block has none before it.
  std::string lines = anyBlock_ ? "\n" : "";
  anyBlock_ = true;
  if (!row.empty())
    for (const std::string& piece : SplitToWidth(row[0], firstWidth_)) EndLine(lines, piece);
  // Both row and titles are indexed here, so the shorter one ends the loop.
  for (size_t c = 1; c < row.size() && c < columns_.titles.size(); ++c) {
    std::string line(kGap, ' ');
    line += Styled(columns_.titles[c], true);
    Pad(line, DisplayWidth(columns_.titles[c]), titleWidth_);
    EndLine(lines, line + Styled(row[c], false));
  }
  std::fputs(lines.c_str(), out_);
}

std::string TsvLine(const Cells& cells) {
  std::string line;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c) line += '\t';
    line += cells[c];
  }
  line += '\n';
  return line;
}

std::string QuotedCell(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  auto escape = [](std::string& cell, unsigned codePoint) {
    // Two hex digits hold values up to 0xFF only; 0x1B becomes \x1b.
    cell += "\\x";
    cell += kHex[codePoint >> 4];
    cell += kHex[codePoint & 15];
  };
  std::string cell = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': cell += "\\\""; break;
      case '\\': cell += "\\\\"; break;
      case '\t': cell += "\\t"; break;
      case '\n': cell += "\\n"; break;
      case '\r': cell += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          escape(cell, byte);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
          // U+0080 to U+009F, the C1 controls (two bytes, C2 80 to C2 9F): some terminals act
          // on them (U+009B introduces a control sequence), so they show as their code point.
          escape(cell, static_cast<unsigned char>(text[++i]));
        } else {
          cell += c;
        }
    }
  }
  return cell + "\"";
}

std::string TsvField(const std::string& text) {
  std::string field;
  for (char c : text) {
    switch (c) {
      // Doubling the backslash keeps the form reversible: a tab becomes \t, a backslash followed
      // by the letter t becomes \\t.
      case '\\': field += "\\\\"; break;
      case '\t': field += "\\t"; break;
      case '\n': field += "\\n"; break;
      case '\r': field += "\\r"; break;
      default: field += c;
    }
  }
  return field;
}

}  // namespace varok_tool
