#include "demo.h"

#include <string>
#include <vector>

#include "guts_ledger.h"
#include "utf8.h"
#include "varok/format_explanation_text.h"
#include "varok/table.h"

namespace varok_tool {
namespace {

using varok::VarData;

// A value to be made when its place in a record is ready.
struct Cell {
  // The kind decides which of the other two fields is read; text is null for numbers and missing
  // cells.
  enum Kind { kNumber, kText, kWide, kMissing } kind;
  double number;
  const char* text;
};
Cell Number(double n) { return {Cell::kNumber, n, nullptr}; }
Cell Text(const char* t) { return {Cell::kText, 0.0, t}; }
Cell Wide(const char* t) { return {Cell::kWide, 0.0, t}; }
Cell Missing() { return {Cell::kMissing, 0.0, nullptr}; }

std::string Describe(const Cell& cell) {
  switch (cell.kind) {
    case Cell::kNumber: {
      char text[32];
      std::snprintf(text, sizeof text, "%g", cell.number);
      return text;
    }
    case Cell::kText: return std::string("\"") + cell.text + "\"";
    case Cell::kWide: return std::string("wide \"") + cell.text + "\"";
    case Cell::kMissing: break;
  }
  return "missing";
}

// A table as the demo writes it down: format name, member names in index order (member m is
// named at header element m + 1 and mapped to m), and records with one cell per member.
struct TableLayout {
  const char* name;
  std::vector<const char*> members;
  std::vector<std::vector<Cell>> records;
};

// Enters every guts object that `value` holds in the ledger, containers before what they hold.
void EnterAll(GutsLedger& ledger, const VarData& value) {
  // A value without guts has nothing to count. For a table the recursion enters the table's
  // sequence, then the header followed by its elements, then each record followed by its cells,
  // which is the order the ledger needs. An object reachable by two paths would be entered twice,
  // and its first witness would then count as outlived.
  if (!value.Guts()) return;
  ledger.Enter(value.Guts());
  if (!varok::AsSequence(value)) return;
  for (uint32_t i = 0; i < varok::ValueSize(value); ++i) EnterAll(ledger, varok::Item(value, i));
}

// The table of `layout`, built by the library's table builder, with every guts object it made
// entered in the ledger.
varok::NamedValue MakeTable(GutsLedger& ledger, const TableLayout& layout) {
  varok::TableBuilder builder(layout.name);
  for (const char* member : layout.members) builder.AddMember(member);
  for (const std::vector<Cell>& record : layout.records) {
    std::vector<varok::Field> fields;
    for (const Cell& cell : record) {
      switch (cell.kind) {
        case Cell::kNumber: fields.emplace_back(cell.number); break;
        case Cell::kText: fields.emplace_back(cell.text); break;
        // The UTF-16 text is a temporary that ends with this statement, so nothing may keep its
        // pointer for longer.
        case Cell::kWide: fields.emplace_back(Utf8ToUtf16(cell.text).c_str()); break;
        case Cell::kMissing: fields.emplace_back(varok::missing); break;
      }
    }
    builder.AddRow(fields.data(), static_cast<uint32_t>(fields.size()));
  }
  // Entered after the last row, when the tree is complete; objects added later would escape the
  // ledger.
  EnterAll(ledger, builder.Table().value);
  return builder.Table();
}

// Prints the layout, not the table built from it, so the reader sees what was asked of the
// builder.
void PrintTable(std::FILE* out, const TableLayout& layout) {
  std::fprintf(out, "     named \"%s\", names map", layout.name);
  for (size_t i = 0; i < layout.members.size(); ++i)
    std::fprintf(out, "%s %s -> %zu", i ? "," : "", layout.members[i], i);
  std::fputs("\n", out);
  for (size_t r = 0; r < layout.records.size(); ++r) {
    std::fprintf(out, "     record %zu:", r);
    // A cell's position picks its member name, so a record must not have more cells than there are
    // members.
    for (size_t i = 0; i < layout.records[r].size(); ++i)
      std::fprintf(out, "%s %s = %s", i ? "," : "", layout.members[i],
                   Describe(layout.records[r][i]).c_str());
    std::fputs("\n", out);
  }
}

const char kFormatName[] = "Point";

// y is missing in record 1, which lets a value hold any kind there, while record 0 still demands a
// number for y.
const TableLayout kFormat = {
    kFormatName,
    {"x", "y", "label"},
    {{Number(1.5), Number(2), Text("origin")}, {Number(3), Missing(), Text("far")}}};

// One value to check, with the answer that both the library and the tool's own reading have to
// give.
struct Trial {
  const char* what;
  TableLayout layout;
  bool conforms;
};

// The first trial conforms despite its differences: y is -1 against a number in record 0, "n/a"
// against missing in record 1, and record 2 has no counterpart in the format. The second fails on
// a member, the third on a kind: x is wide in record 1, where the format holds the number 3.
const Trial kTrials[] = {
    {"a value in another letter case and member order, with a text where the format has y missing",
     {"point",
      {"label", "x", "y"},
      {{Text("start"), Number(0), Number(-1)},
       {Text("end"), Number(10), Text("n/a")},
       {Text("extra"), Missing(), Missing()}}},
     true},
    {"a value without the member \"label\"",
     {"Point", {"x", "y"}, {{Number(1), Number(2)}, {Number(3), Number(4)}}},
     false},
    {"a value whose second record holds x as a wide text",
     {"Point",
      {"x", "y", "label"},
      {{Number(1), Number(2), Text("a")}, {Wide("3"), Number(4), Text("b")}}},
     false},
};

}  // namespace

int RunDemo(std::FILE* out) {
  bool ok = true;
  GutsLedger ledger;
  {
    std::fprintf(out, "varok demo: a table format, registered and checked\n\n");

    std::fprintf(out,
                 "1. Build the format \"%s\" with varok::TableBuilder: a table value (a sequence\n"
                 "   of a header and records, each a sequence) and the map of its member names.\n",
                 kFormatName);
    varok::NamedValue format = MakeTable(ledger, kFormat);
    PrintTable(out, kFormat);

    std::fprintf(
        out,
        "2. Register it: VDTStartFormats(), then VDTAddFormat(format, acceptEmpty = false).\n");
    varok::VDTStartFormats();
    varok::VDTAddFormat(&format, 0);

    std::fprintf(out, "3. Check values with VDTCheckFormat(\"%s\", value):\n", kFormatName);
    std::vector<varok::NamedValue> values;
    for (const Trial& trial : kTrials) {
      std::fprintf(out, "   - %s:\n", trial.what);
      values.push_back(MakeTable(ledger, trial.layout));
      PrintTable(out, trial.layout);
      const bool answer = varok::VDTCheckFormat(kFormatName, &values.back());
      const std::string why = varok::ExplanationText(
          kFormatName, varok::ExplainCheck(kFormatName, format, false, values.back()));
      std::fprintf(out, "     VDTCheckFormat answers %s.", answer ? "true" : "false");
      if (why.empty())
        std::fputs(" It conforms: every member is there, with the kinds of the format's records.",
                   out);
      else
        std::fprintf(out, " Why: %s.", why.c_str());
      std::fputs("\n", out);
      if (answer != trial.conforms || answer != why.empty()) {
        std::fprintf(out, "     UNEXPECTED: VDTCheckFormat and the explaining check disagree.\n");
        ok = false;
      }
    }

    std::fprintf(out, "4. Release everything: VDTClearFormats() empties the registry");
    varok::VDTClearFormats();
    const bool afterClear = varok::VDTCheckFormat(kFormatName, &values.front());
    std::fprintf(out,
                 " (VDTCheckFormat now answers %s),\n   then the values and their names maps go.\n",
                 afterClear ? "true" : "false");
    if (afterClear) ok = false;
  }
  const size_t made = ledger.Entered();
  const size_t outlived = ledger.ReleaseWitnesses();
  std::fprintf(out, "   %zu guts objects were made; %zu outlived the demo's last reference.\n",
               made, outlived);
  if (outlived > 0) ok = false;
  std::fprintf(out, "%s\n",
               ok ? "Done: every answer as expected, every value released." : "FAILED.");
  return ok ? 0 : 1;
}

}  // namespace varok_tool
