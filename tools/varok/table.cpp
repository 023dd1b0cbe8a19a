#include "table.h"

#include <algorithm>

#include "utf8.h"

namespace varok_tool {

const char* const kNotRead = "-";

void Table::Write(std::FILE* out, bool colour) const {
  std::vector<size_t> widths(header_.size(), 0);
  auto measure = [&widths](const Cells& row) {
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], CodePointCount(row[c]));
  };
  measure(header_);
  for (const Cells& row : rows_) measure(row);

  auto writeRow = [&](const Cells& row, bool isHeader) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string& cell = row[c];
      bool dim = !isHeader && cell == kNotRead;
      if (colour && (isHeader || dim)) line += isHeader ? "\x1b[1m" : "\x1b[2m";
      line += cell;
      if (colour && (isHeader || dim)) line += "\x1b[0m";
      if (c + 1 < row.size()) line.append(widths[c] - CodePointCount(cell) + 2, ' ');
    }
    line += '\n';
    std::fputs(line.c_str(), out);
  };
  writeRow(header_, true);
  for (const Cells& row : rows_) writeRow(row, false);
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
  std::string cell = "\"";
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': cell += "\\\""; break;
      case '\\': cell += "\\\\"; break;
      case '\t': cell += "\\t"; break;
      case '\n': cell += "\\n"; break;
      case '\r': cell += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          static const char kHex[] = "0123456789abcdef";
          cell += "\\x";
          cell += kHex[byte >> 4];
          cell += kHex[byte & 15];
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
