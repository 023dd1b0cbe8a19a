// The explaining check against the library's: on every case it answers what VDTCheckFormat
// answers for the same format registered, conforming or not, and names the step that failed,
// with the member, record and kinds; and its words.
#include "varok/format_explanation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "varok/format_explanation_text.h"
#include "varok/formats.h"
#include "varok/name_map.h"
#include "varok/table.h"
#include "varok/value_factories.h"

namespace varok {
namespace {

using ExplainCheckTest = varok_test::RegistryTest;

const WideChar kWideT[] = {'t', 0};

// `table` with the names map `names` (member name to index) in place of its own.
NamedValue WithNames(const NamedValue& table, std::initializer_list<const char*> names,
                     int32_t first = 0) {
  NameMap map;
  int32_t index = first;
  for (const char* name : names) map.Insert(name, index++);
  return NamedValue(table.value, map.Handle());
}

// A table whose header's element 0 is a number, so that its format name is empty.
NamedValue Unnamed(std::initializer_list<std::initializer_list<Field>> rows) {
  const NamedValue named = BuildTable("x", {"a"}, rows);
  const NamedValue unnamed(DeepCopy(named.value), named.names);
  AsSequence(Item(unnamed.value, 0))->SetAt(0, VarData::Double(1));
  return unnamed;
}

struct Case {
  const char* what;
  const char* name;
  NamedValue format;
  bool acceptEmpty;
  NamedValue value;
  Mismatch mismatch;
  const char* detail = "";  // the member, or the name of kName and kNotThisFormat
  uint32_t record = 0;
  uint16_t formatKind = 0;
  uint16_t valueKind = 0;
};

std::vector<Case> Cases() {
  const NamedValue pair = BuildTable("F", {"a", "b"}, {{1, missing}});
  std::vector<Case> cases;
  cases.push_back({"conforms, names in another case and order", "F", pair, false,
                   BuildTable("f", {"b", "a"}, {{"t", 1}}), Mismatch::kNone});
  cases.push_back({"a name one character longer", "F", pair, false,
                   BuildTable("Fx", {"a", "b"}, {{1}}), Mismatch::kName, "Fx"});
  cases.push_back({"a format table named otherwise than asked", "F", BuildTable("G", {"a"}, {{1}}),
                   false, BuildTable("F", {"a"}, {{1}}), Mismatch::kNotThisFormat, "G"});
  cases.push_back({"the value lacks a member", "F", pair, false, BuildTable("F", {"a"}, {{1}}),
                   Mismatch::kValueLacksMember, "b"});
  cases.push_back({"the format's own map lacks a member its header names", "F",
                   WithNames(BuildTable("F", {"a"}, {{1}}), {"zzz"}), false,
                   BuildTable("F", {"a"}, {{1}}), Mismatch::kFormatLacksMember, "a"});
  cases.push_back({"a kind differs in record 1", "F", BuildTable("F", {"a"}, {{1}, {1}}), false,
                   BuildTable("F", {"a"}, {{1}, {"t"}}), Mismatch::kKind, "a", 1, KindDouble,
                   KindAnsi});
  cases.push_back({"a record the value lacks", "F", BuildTable("F", {"a"}, {{1}}), false,
                   BuildTable("F", {"a"}, {}), Mismatch::kKind, "a", 0, KindDouble, KindMissing});
  cases.push_back({"acceptEmpty: a header alone with an empty map conforms", "F",
                   BuildTable("F", {"a"}, {{1}}), true, WithNames(BuildTable("F", {}), {}),
                   Mismatch::kNone});
  cases.push_back({"without acceptEmpty the same value lacks the member", "F",
                   BuildTable("F", {"a"}, {{1}}), false, WithNames(BuildTable("F", {}), {}),
                   Mismatch::kValueLacksMember, "a"});
  cases.push_back({"no records, and the format's records all missing", "F",
                   BuildTable("F", {"a", "b"}, {{missing, missing}}), false,
                   BuildTable("F", {"a", "b"}), Mismatch::kNone});
  cases.push_back({"any first member, a number second, judged on record 0 alone", "F",
                   BuildTable("F", {"a", "b"}, {{missing, 1}}), false,
                   BuildTable("F", {"a", "b"}, {{true, 2}, {"x"}, {}}), Mismatch::kNone});
  cases.push_back({"a boolean where the format has a number", "F",
                   BuildTable("F", {"a", "b"}, {{missing, 1}}), false,
                   BuildTable("F", {"a", "b"}, {{1, true}}), Mismatch::kKind, "b", 0, KindDouble,
                   KindBool});
  cases.push_back({"other member indexes, the same kinds", "F", pair, false,
                   WithNames(BuildTable("F", {"b", "a"}, {{missing, 1}}), {"b", "a"}),
                   Mismatch::kNone});
  cases.push_back({"a wide text where the format has a narrow one", "F",
                   BuildTable("F", {"a"}, {{"t"}}), false, BuildTable("F", {"a"}, {{kWideT}}),
                   Mismatch::kKind, "a", 0, KindAnsi, KindUnicode});
  cases.push_back({"a value without a name, against the empty name", "", Unnamed({{1}}), false,
                   Unnamed({{2}}), Mismatch::kNone});
  cases.push_back({"a value without a name, against a named format", "F",
                   BuildTable("F", {"a"}, {{1}}), false, Unnamed({{1}}), Mismatch::kName, ""});
  cases.push_back({"a member the value stores with -1 is none", "F", BuildTable("F", {"a"}), false,
                   WithNames(BuildTable("F", {"a"}), {"a"}, -1), Mismatch::kValueLacksMember, "a"});
  cases.push_back({"a member stored with -2 is found, and its fields are missing", "F",
                   BuildTable("F", {"a"}, {{1}}), false,
                   WithNames(BuildTable("F", {"a"}, {{1}}), {"a"}, -2), Mismatch::kKind, "a", 0,
                   KindDouble, KindMissing});
  cases.push_back({"not a table at all", "F", BuildTable("F", {"a"}), false, NamedValue(),
                   Mismatch::kName, ""});
  return cases;
}

TEST_F(ExplainCheckTest, AnswersAsTheLibrarysCheckAndNamesWhatFailed) {
  for (const Case& c : Cases()) {
    VDTAddFormat(&c.format, c.acceptEmpty ? 1 : 0);
    const bool library = VDTCheckFormat(c.name, &c.value);
    const FormatExplanation why = ExplainCheck(c.name, c.format, c.acceptEmpty, c.value);
    EXPECT_EQ(why.Conforms(), library) << c.what << ": the library's check answers " << library;
    EXPECT_EQ(static_cast<bool>(why), why.Conforms()) << c.what;
    EXPECT_EQ(static_cast<int>(why.mismatch), static_cast<int>(c.mismatch)) << c.what;
    const AString& detail =
        why.mismatch == Mismatch::kName || why.mismatch == Mismatch::kNotThisFormat ? why.valueName
                                                                                    : why.member;
    EXPECT_STREQ(detail.CStr(), c.detail) << c.what;
    EXPECT_EQ(why.record, c.record) << c.what;
    EXPECT_EQ(why.formatKind, c.formatKind) << c.what;
    EXPECT_EQ(why.valueKind, c.valueKind) << c.what;
    varok_test::EmptyRegistry();
  }
}

TEST_F(ExplainCheckTest, ExplanationsInWords) {
  const struct {
    NamedValue format;
    NamedValue value;
    const char* text;
  } cases[] = {
      {BuildTable("F", {"a"}), BuildTable("F", {"a"}), ""},
      {BuildTable("F", {"a"}), BuildTable("Fx", {"a"}), "the value calls itself \"Fx\", not \"F\""},
      {BuildTable("G", {"a"}), BuildTable("F", {"a"}),
       "the format given is named \"G\", not \"F\""},
      {BuildTable("F", {"a", "b"}), BuildTable("F", {"a"}), "the value has no member \"b\""},
      {WithNames(BuildTable("F", {"a"}), {"zzz"}), BuildTable("F", {"a"}),
       "the format's own names map lacks its member \"a\""},
      {BuildTable("F", {"a"}, {{1}, {1}}), BuildTable("F", {"a"}, {{1}, {"t"}}),
       "in record 1, member \"a\" holds an ANSI text where the format holds a number"},
      {BuildTable("F", {"a"}, {{1}}), BuildTable("F", {"a"}),
       "in record 0, member \"a\" holds a missing value where the format holds a number"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExplanationText("F", ExplainCheck("F", c.format, false, c.value)), c.text);
  EXPECT_EQ(KindName(KindDouble), "number");
  EXPECT_EQ(KindName(KindUnicode), "wide text");
  EXPECT_EQ(KindName(0x1008), "kind 0x1008");
}

}  // namespace
}  // namespace varok
