/*
 * Compares the tool's explanation of why a table does not fit a named format with the library's
 * own yes or no. Small tables are built by hand in the library's layout, and each case's format is
 * registered before both sides are asked about the same value. NonConformance answers with a
 * reason, or with an empty text when the value conforms, so an empty reason must go with a true
 * answer from VDTCheckFormat.
 */
#include "conformance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varok_tool {
namespace {

using varok::VarData;

// Adopt takes over the reference that the new object comes with, so the returned value is its
// owner and nothing has to be released here.
VarData NewSequence() { return VarData::Adopt(varok::KindSequence, varok::NewVectorGuts()); }
VarData NewText(const char* text) {
  return VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts(text));
}
// The cast is unchecked: `sequence` must hold sequence guts, as the values from NewSequence do.
void Put(const VarData& sequence, uint32_t index, const VarData& element) {
  static_cast<varok::IVarDataSequence*>(sequence.Guts())->SetAt(index, element);
}

// A table named `name` whose members (header order) map to 0, 1, ...; record cells in member
// order; `mapped` members go into the names map (all when empty).
varok::NamedValue Table(const char* name, std::vector<const char*> members,
                        std::vector<std::vector<VarData>> records,
                        std::vector<const char*> mapped = {}) {
  // Element 0 of the table is the header and record r is element r + 1. In the header, cell 0 is
  // the table's name and member m is cell m + 1; records use the same cells for their values and
  // leave cell 0 unset. The names map holds the bare m, one less than the cell's index.
  varok::NamedValue table;
  table.value = NewSequence();
  VarData header = NewSequence();
  // The header goes into the table before it is filled. That works because both values refer to
  // the same guts, so cells put in later are seen through the table too; the records below rely on
  // this as well.
  Put(table.value, 0, header);
  Put(header, 0, NewText(name));
  if (mapped.empty()) mapped = members;
  for (size_t m = 0; m < members.size(); ++m) {
    Put(header, static_cast<uint32_t>(m + 1), NewText(members[m]));
    // Only keys that are also members get into the map. With members {"a"} and mapped {"zzz"}
    // nothing matches and the map stays empty, which is how the "format map lacks member" case is
    // made.
    for (const char* key : mapped)
      if (std::string(key) == members[m]) {
        const varok::AString text(key);
        varok::SIMapInsert(table.names, &text, static_cast<int32_t>(m));
      }
  }
  for (size_t r = 0; r < records.size(); ++r) {
    VarData record = NewSequence();
    Put(table.value, static_cast<uint32_t>(r + 1), record);
    for (size_t m = 0; m < records[r].size(); ++m)
      Put(record, static_cast<uint32_t>(m + 1), records[r][m]);
  }
  return table;
}

// Each case registers its format, asks the library and the tool, and expects them to agree on
// the verdict, and the tool to name the reason.
TEST(Conformance, NamesTheReasonTheLibrarysCheckFails) {
  const VarData one = VarData::Double(1), text = NewText("t"), missing = VarData::Missing();
  struct Case {
    const char* name;
    varok::NamedValue format;
    bool acceptEmpty;
    varok::NamedValue value;
    std::string why;
  };
  // The "conforms" row holds three rules at once: "f" matches "F", members are found by name and
  // not by position, and a missing value in the format accepts a value of another kind, here a
  // text. Records are numbered from 0 in the reasons, so "record 1" is the second one. A record
  // the value lacks reads as missing values.
  std::vector<Case> cases;
  cases.push_back({"conforms", Table("F", {"a", "b"}, {{one, missing}}), false,
                   Table("f", {"b", "a"}, {{text, one}}), ""});
  cases.push_back({"other name", Table("F", {"a"}, {}), false, Table("Fx", {"a"}, {}),
                   "the value calls itself \"Fx\", not \"F\""});
  cases.push_back({"member missing", Table("F", {"a", "b"}, {}), false, Table("F", {"a"}, {}),
                   "the value has no member \"b\""});
  cases.push_back({"format map lacks member", Table("F", {"a"}, {}, {"zzz"}), false,
                   Table("F", {"a"}, {}), "the format's own names map lacks its member \"a\""});
  cases.push_back({"kind differs", Table("F", {"a"}, {{one}, {one}}), false,
                   Table("F", {"a"}, {{one}, {text}}),
                   "in record 1, member \"a\" holds an ANSI text where the format holds a number"});
  cases.push_back(
      {"record absent", Table("F", {"a"}, {{one}}), false, Table("F", {"a"}, {}),
       "in record 0, member \"a\" holds a missing value where the format holds a number"});
  cases.push_back({"empty accepted", Table("F", {"a"}, {{one}}), true, Table("F", {}, {}), ""});

  varok::VDTStartFormats();
  for (const Case& c : cases) {
    // All the formats are called "F", so the check below has to meet the one added last, not that
    // of an earlier case.
    varok::VDTAddFormat(&c.format, c.acceptEmpty ? 1 : 0);
    const bool answer = varok::VDTCheckFormat("F", &c.value);
    const std::string why = NonConformance("F", c.format, c.acceptEmpty, c.value);
    EXPECT_EQ(why, c.why) << c.name;
    // Compared apart from the wording, so a disagreement over the verdict shows even where the
    // reason is the expected one.
    EXPECT_EQ(answer, why.empty()) << c.name << ": the library's check disagrees";
  }
  varok::VDTClearFormats();
}

// A kind without a name of its own falls back to its number in hexadecimal.
TEST(Conformance, KindsInWords) {
  EXPECT_EQ(KindName(varok::KindDouble), "number");
  EXPECT_EQ(KindName(varok::KindUnicode), "wide text");
  EXPECT_EQ(KindName(0x1008), "kind 0x1008");
}

}  // namespace
}  // namespace varok_tool
