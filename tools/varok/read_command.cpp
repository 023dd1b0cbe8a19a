#include "read_command.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "reading_report.h"
#include "table.h"
#include "text_reading.h"
#include "utf8.h"

namespace varok_tool {
namespace {

// Reads one line of `in` into *line, without its LF or CR LF. False at the end of the input or
// when reading fails (ferror tells which).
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
  Reporter(const Command& command, std::FILE* out, std::FILE* err, const ReadSettings& settings)
      : tsv_(command.tsv),
        out_(out),
        err_(err),
        table_(out, ReadingTableColumns(), settings.lineWidth, settings.colour && !command.tsv) {
    if (tsv_)
      std::fputs(TsvLine(ReadingTsvHeader()).c_str(), out_);
    else
      table_.WriteHeader();
  }

  // Reports one text; `where` names it in messages ("text argument 2", "standard input line 7").
  // False once writing has failed: the run stops there.
  bool Report(const std::string& text, const std::string& where) {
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
    } else if (tsv_) {
      std::fputs(TsvLine(ReadingTsvRow(text, reading)).c_str(), out_);
    } else {
      table_.WriteRow(ReadingTableRow(text, reading));
    }
    return !std::ferror(out_);
  }

  bool skipped() const { return skipped_; }

 private:
  bool tsv_;
  std::FILE* out_;
  std::FILE* err_;
  TableWriter table_;
  bool skipped_ = false;
};

}  // namespace

int RunRead(const Command& command, std::FILE* in, std::FILE* out, std::FILE* err,
            const ReadSettings& settings) {
  Reporter reporter(command, out, err, settings);
  if (std::ferror(out)) return 1;
  size_t argumentNumber = 0;
  size_t lineNumber = 0;
  bool hinted = false;
  std::string line;
  for (const ReadOperand& operand : command.operands) {
    if (!operand.fromStandardInput) {
      if (!reporter.Report(operand.text, "text argument " + std::to_string(++argumentNumber)))
        return 1;
      continue;
    }
    if (settings.endOfInput && !hinted) {
      std::fprintf(err, "varok: reading one text per line from the terminal; %s ends\n",
                   settings.endOfInput);
      hinted = true;
    }
    // Whatever is written so far leaves before reading waits for input.
    std::fflush(out);
    while (ReadLine(in, &line)) {
      if (!reporter.Report(line, "standard input line " + std::to_string(++lineNumber))) return 1;
      if (settings.flushEachLine && std::fflush(out) != 0) return 1;
    }
    if (std::ferror(in)) {
      std::fprintf(err, "varok: cannot read standard input: %s\n", std::strerror(errno));
      return 1;
    }
  }
  return reporter.skipped() ? 1 : 0;
}

}  // namespace varok_tool
