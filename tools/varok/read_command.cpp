#include "read_command.h"

#include <string>

#include "reading_report.h"
#include "table.h"
#include "text_reading.h"
#include "utf8.h"

namespace varok_tool {
namespace {

// Reads one line of `in` into *line, without its LF or CR LF. False at the end of the input.
bool ReadLine(std::FILE* in, std::string* line) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    *line += static_cast<char>(c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

class Reporter {
 public:
  Reporter(const Command& command, std::FILE* out, std::FILE* err)
      : tsv_(command.tsv), out_(out), err_(err), table_(ReadingTableHeader()) {
    if (tsv_) std::fputs(TsvLine(ReadingTsvHeader()).c_str(), out_);
  }

  // Reports one text; `where` names it in messages ("text argument 2", "standard input line 7").
  void Report(const std::string& text, const std::string& where) {
    const char* fault = nullptr;
    TextReading reading;
    if (text.find('\0') != std::string::npos)
      fault = "holds a NUL byte";
    else if (!IsValidUtf8(text))
      fault = "is not valid UTF-8";
    else if (!ReadText(text, &reading))
      fault = "could not be read: out of memory";
    if (fault) {
      std::fprintf(err_, "varok: %s %s; skipped\n", where.c_str(), fault);
      skipped_ = true;
      return;
    }
    if (tsv_)
      std::fputs(TsvLine(ReadingTsvRow(text, reading)).c_str(), out_);
    else
      table_.AddRow(ReadingTableRow(text, reading));
  }

  int Finish(bool colour) {
    if (!tsv_) table_.Write(out_, colour);
    std::fflush(out_);
    return skipped_ ? 1 : 0;
  }

 private:
  bool tsv_;
  std::FILE* out_;
  std::FILE* err_;
  Table table_;
  bool skipped_ = false;
};

}  // namespace

int RunRead(const Command& command, std::FILE* in, std::FILE* out, std::FILE* err, bool colour) {
  Reporter reporter(command, out, err);
  size_t argumentNumber = 0;
  size_t lineNumber = 0;
  std::string line;
  for (const ReadOperand& operand : command.operands) {
    if (!operand.fromStandardInput) {
      reporter.Report(operand.text, "text argument " + std::to_string(++argumentNumber));
      continue;
    }
    while (ReadLine(in, &line)) reporter.Report(line, "standard input line " + std::to_string(++lineNumber));
  }
  return reporter.Finish(colour && !command.tsv);
}

}  // namespace varok_tool
