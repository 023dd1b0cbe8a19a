// NamedValue and the reading of a VarData as a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/table_builder.h"
#include "support/fake_guts.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "varok/member_names.h"

namespace varok {
namespace {

using namespace varok_test;
using NamedValueTest = LeakCheckTest;

// Checks how a VarData is read as a table, from single elements up to member values, names and
// whole NamedValue handles. The layout behind the expected numbers is that element 0 of a table is
// its header and element r + 1 is record r. Inputs come from the builders in table_builder.h, or
// from VarData::Adopt where a null pointer or an uncooperative guts is wanted. Several tests walk
// an array of labelled cases, so that a failure names its input. Texts turns AString lists into
// std::string lists that compare and print directly.
std::vector<std::string> Texts(const std::vector<AString>& list) {
  std::vector<std::string> texts;
  for (const AString& text : list) texts.emplace_back(text.CStr(), text.Length());
  return texts;
}

// Item answers KindMissing instead of failing when there is nothing to index: a kind that is no
// sequence, a null pointer or an index past the end. For the pair {10, 20}, index 1 gives 20 and
// index 2 gives KindMissing.
TEST_F(NamedValueTest, ItemAnswersElementCopiesOfIndexableValuesOnly) {
  const VarData pair = Sequence({Double(10), Double(20)});
  struct Case {
    const char* label;
    VarData value;
    uint32_t index;
    uint16_t kind;
    double number;
  } cases[] = {
      {"a double", Double(1), 0, KindMissing, 0},
      {"an ANSI text", Ansi("abc"), 0, KindMissing, 0},
      {"an empty sequence", Sequence({}), 0, KindMissing, 0},
      {"a null sequence pointer", VarData::Adopt(KindSequence, nullptr), 0, KindMissing, 0},
      {"a sequence of two, element 1", pair, 1, KindDouble, 20},
      {"a sequence of two, element 2", pair, 2, KindMissing, 0},
  };
  for (const Case& c : cases) {
    const VarData item = Item(c.value, c.index);
    EXPECT_EQ(item.Kind(), c.kind) << c.label;
    // The payload is read as a number only when the kind says it holds one; the 0 in the
    // KindMissing rows is a filler that is not compared.
    if (c.kind == KindDouble) {
      const double number =
          item.payload.number;  // a copy: EXPECT_EQ binds a reference, and the field is packed
      EXPECT_EQ(number, c.number) << c.label;
    }
  }
}

// RecordCount is the size less one for the header, held at 0 for size 0 so that the unsigned
// result does not wrap. It does not depend on the value being a table: the 5-byte text "hello"
// counts 4 records and the 3-unit UTF-16 text counts 2.
TEST_F(NamedValueTest, ValueSizeAndRecordCountGoByExactKind) {
  struct Case {
    const char* label;
    VarData value;
    uint32_t size;
    uint32_t records;
  } cases[] = {
      {"a double", Double(5), 0, 0},
      {"an ANSI text of 5 bytes", Ansi("hello"), 5, 4},
      {"a null ANSI pointer", VarData::Adopt(KindAnsi, nullptr), 0, 0},
      {"a UTF-16 text of 3 units", Unicode("abc"), 3, 2},
      {"an empty sequence", Sequence({}), 0, 0},
      {"a table with only a header", Table("T", {"a"}).value, 1, 0},
      {"a table with two records", Table("T", {"a"}, {{Double(1)}, {Double(2)}}).value, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueSize(c.value), c.size) << c.label;
    EXPECT_EQ(RecordCount(c.value), c.records) << c.label;
  }
}

TEST_F(NamedValueTest, AnsiTextFillsThePointerOnlyForAnsiValues) {
  const VarData text = Ansi("abc");
  // The marker text tells a pointer that was filled with the empty text from one that was never
  // written, so it is set again before each later call.
  const char* read = "untouched";
  ASSERT_TRUE(AnsiText(text, &read));
  EXPECT_STREQ(read, "abc");

  read = "untouched";
  ASSERT_TRUE(AnsiText(VarData::Adopt(KindAnsi, nullptr), &read));
  EXPECT_STREQ(read, "") << "a null pointer reads as the empty text";

  // The last value holds an ANSI text as its element and is still refused, because the value's own
  // kind decides, not what lies inside it.
  for (const VarData& other : {Unicode("abc"), Double(1), Sequence({Ansi("abc")})}) {
    read = "untouched";
    EXPECT_FALSE(AnsiText(other, &read)) << "kind " << other.Kind();
    EXPECT_STREQ(read, "untouched") << "kind " << other.Kind();
  }
}

// Guts that carry a string or sequence kind code but refuse the interface it promises read as
// empty, and every reference the reads take is given back.
TEST_F(NamedValueTest, RefusedInterfacesReadAsNothingAndKeepTheCount) {
  for (uint16_t kind : {KindAnsi, KindUnicode, KindSequence}) {
    auto* guts = new FakeGuts();
    // Adopt takes over the reference the new guts starts with, so a count of 1 below means that
    // value is the sole holder. A read that kept a reference would show 2.
    const VarData value = VarData::Adopt(kind, guts);
    const char* read = "untouched";
    EXPECT_FALSE(AnsiText(value, &read)) << "kind " << kind;
    EXPECT_STREQ(read, "untouched");
    EXPECT_EQ(ValueSize(value), 0u) << "kind " << kind;
    EXPECT_EQ(Item(value, 0).Kind(), KindMissing) << "kind " << kind;
    EXPECT_EQ(guts->Count(), 1) << "kind " << kind;
  }
}

TEST_F(NamedValueTest, ReadingATableLeavesEveryCountAsItWas) {
  const NamedValue table = Table("Point", {"x", "label"}, {{Double(1), Ansi("one")}});
  // These three handles each add a reference of their own, so they must exist before the first
  // counts are taken and live until the second are. Element 2 of the record is member 1, the text
  // "one".
  const VarData header = Item(table.value, 0);
  const VarData record = Item(table.value, 1);
  const VarData label = Item(record, 2);
  const uint32_t before[] = {RefCount(table.value.Guts()), RefCount(header.Guts()),
                             RefCount(record.Guts()), RefCount(label.Guts())};

  const char* text = nullptr;
  EXPECT_EQ(FormatName(table.value).CStr(), std::string("Point"));
  EXPECT_EQ(Texts(MemberNames(table.value)), (std::vector<std::string>{"x", "label"}));
  EXPECT_EQ(RecordCount(table.value), 1u);
  const double first = MemberValue(table.value, 0, 0).payload.number;
  EXPECT_EQ(first, 1.0);
  // The VarData that MemberValue returns is destroyed at the end of this statement; from then on
  // the pointer relies on the reference held inside the table.
  ASSERT_TRUE(AnsiText(MemberValue(table.value, 0, 1), &text));
  EXPECT_STREQ(text, "one") << "the text stays valid while the table holds the guts";

  const uint32_t after[] = {RefCount(table.value.Guts()), RefCount(header.Guts()),
                            RefCount(record.Guts()), RefCount(label.Guts())};
  // Comparing the four counts as vectors makes a failure print them all, in the order table,
  // header, record, label.
  EXPECT_EQ(std::vector<uint32_t>(std::begin(after), std::end(after)),
            std::vector<uint32_t>(std::begin(before), std::end(before)));
}

// Both indexes skip one element: record 0, member 1 is element 2 of table element 1, which is 12.
// The negative numbers at element 0 of the records would surface if the member offset were
// dropped.
TEST_F(NamedValueTest, MemberValueIsElementMPlusOneOfRecordRPlusOne) {
  // Element 0 of each record and the header are never member values.
  const VarData table = Sequence({Sequence({Ansi("T"), Ansi("a"), Ansi("b")}),
                                  Sequence({Double(-1), Double(11), Double(12)}),
                                  Sequence({Double(-2), Double(21)})});
  struct Case {
    uint32_t record, member;
    uint16_t kind;
    double number;
    // clang-format off
  } cases[] = {
      {0, 0, KindDouble, 11}, {0, 1, KindDouble, 12}, {1, 0, KindDouble, 21},
      {1, 1, KindMissing, 0},  // record 1 is short
      {2, 0, KindMissing, 0},  // no record 2
  };
  // clang-format on
  for (const Case& c : cases) {
    const VarData member = MemberValue(table, c.record, c.member);
    EXPECT_EQ(member.Kind(), c.kind) << "record " << c.record << " member " << c.member;
    if (c.kind == KindDouble) {
      const double number = member.payload.number;
      EXPECT_EQ(number, c.number) << "record " << c.record << " member " << c.member;
    }
  }
  // Record 0 here is the plain number at table element 1, so there is nothing for the member index
  // to reach.
  EXPECT_EQ(MemberValue(Sequence({Sequence({}), Double(1)}), 0, 0).Kind(), KindMissing)
      << "a record that is not a sequence has no members";
}

// The name is element 0 of the header, taken only if it is an ANSI text; a UTF-16 name is not
// converted. Letter case is kept as written, and whatever cannot supply a name gives the empty
// text.
TEST_F(NamedValueTest, FormatNameIsTheHeadersFirstAnsiText) {
  struct Case {
    const char* label;
    VarData table;
    const char* name;
    // clang-format off
  } cases[] = {
      {"a table", Table("MixedCase", {"a"}).value, "MixedCase"},
      {"an empty sequence", Sequence({}), ""},
      {"a value that is no sequence", Ansi("Name"), ""},
      {"a header starting with a number", Sequence({Sequence({Double(1), Ansi("a")})}), ""},
      {"a header starting with a null ANSI pointer", Sequence({Sequence({VarData::Adopt(KindAnsi, nullptr)})}), ""},
      {"a header starting with a UTF-16 text", Sequence({Sequence({Unicode("Name")})}), ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    const AString name = FormatName(c.table);
    EXPECT_EQ(std::string(name.CStr(), name.Length()), c.name) << c.label;
  }
}

// An element that is not an ANSI text gives an empty name instead of being dropped, so name m
// still belongs to member m. The count is the header's size less one, even for a header that is a
// text: "abcd" has size 4 and so gives three empty names.
TEST_F(NamedValueTest, MemberNamesListsHeaderElementsOneOn) {
  struct Case {
    const char* label;
    VarData table;
    std::vector<std::string> names;
    // clang-format off
  } cases[] = {
      {"a table", Table("T", {"x", "y", "z"}).value, {"x", "y", "z"}},
      {"a header of one element", Table("T", {}).value, {}},
      {"no header", Sequence({}), {}},
      {"a number among the names", Sequence({Sequence({Ansi("T"), Double(3), Ansi("b")})}), {"", "b"}},
      // The header's size is the text's length, and no element of a text is indexable.
      {"a header that is a text of 4 bytes", Sequence({Ansi("abcd")}), {"", "", ""}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Texts(MemberNames(c.table)), c.names) << c.label;
}

// The index comes from the names map alone: the table here is an empty sequence, yet 4 and 7 are
// answered as stored. An unknown name gives -1, and "Widt" shows that a prefix is no match.
TEST_F(NamedValueTest, MemberIndexLooksNamesUpIgnoringCase) {
  const NamedValue table = Named(Sequence({}), {{"Width", 4}, {"height", 7}});
  EXPECT_EQ(table.MemberIndex("Width"), 4);
  EXPECT_EQ(table.MemberIndex("WIDTH"), 4);
  EXPECT_EQ(table.MemberIndex("HeIgHt"), 7);
  EXPECT_EQ(table.MemberIndex("depth"), -1);
  EXPECT_EQ(table.MemberIndex("Widt"), -1);
  EXPECT_EQ(NamedValue().MemberIndex("Width"), -1) << "a fresh handle holds no names";
}

// The names handle is non-null from construction on, so a fresh value can be sized, searched or
// inserted into without first creating a map.
TEST_F(NamedValueTest, ADefaultValueIsMissingWithAnEmptyNamesHandle) {
  const NamedValue empty;
  EXPECT_EQ(empty.value.type, 1u);
  const SIMap names = empty.names;  // a copy: ASSERT_NE binds a reference, and the field is packed
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(SIMapSize(empty.names), 0u);
}

// Copies share the table's guts but not later names: an insert detaches the inserting handle.
TEST_F(NamedValueTest, CopiesShareTheTableButNotLaterNames) {
  NamedValue original = Table("T", {"a"}, {{Double(1)}});
  const NamedValue copy(original);
  EXPECT_EQ(copy.value.Guts(), original.value.Guts());
  const SIMap copied = copy.names, originals = original.names;  // copies of the packed fields
  EXPECT_NE(copied, originals) << "each copy has its own handle";
  EXPECT_EQ(RefCount(original.value.Guts()), 2u);

  // The table holds its header at 0 and one record at 1, so storing at 2 makes a second record.
  // Both handles point at the same guts, so the count read through the original goes from 1 to 2.
  SequenceOf(copy.value)->SetAt(2, Sequence({Missing(), Double(2)}));
  EXPECT_EQ(RecordCount(original.value), 2u) << "a store through the copy is seen by the original";

  const AString added("b");
  // The original must be looked up after this insert, since what matters is that its own view of
  // the names stays at "a" alone.
  SIMapInsert(copy.names, &added, 1);
  EXPECT_EQ(copy.MemberIndex("b"), 1);
  EXPECT_EQ(original.MemberIndex("b"), -1) << "an insert through the copy stays in the copy";
  EXPECT_EQ(original.MemberIndex("a"), 0);
}

TEST_F(NamedValueTest, AssignmentReplacesValueAndNames) {
  NamedValue target = Table("Old", {"old"}, {{Double(1)}});
  // This extra handle keeps the old table alive past the assignment, so that its count can still
  // be read: 2 before, 1 after.
  const VarData oldTable = target.value;
  const NamedValue source = Table("New", {"new"});

  target = source;
  EXPECT_EQ(target.value.Guts(), source.value.Guts());
  EXPECT_EQ(target.MemberIndex("new"), 0);
  EXPECT_EQ(target.MemberIndex("old"), -1);
  EXPECT_EQ(RefCount(oldTable.Guts()), 1u) << "the old table lost the target's reference";

  // Self-assignment must not release what it is about to copy. The count of 2 afterwards is one
  // reference for source and one for target.
  NamedValue& same = target;
  target = same;
  EXPECT_EQ(target.MemberIndex("new"), 0) << "self-assignment keeps the names handle";
  EXPECT_EQ(RefCount(source.value.Guts()), 2u) << "self-assignment keeps the count";
}

}  // namespace
}  // namespace varok
