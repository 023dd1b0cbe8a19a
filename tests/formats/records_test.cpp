// Records read and changed by member name: iteration in order, SetMember in place (and only where
// the table has that member and record), and DeepCopy of a table, whose changes never reach the
// original, with exact reference counts on both sides.
#include "varok/records.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "varok/format_explanation.h"
#include "varok/formats.h"
#include "varok/table.h"

namespace varok {
namespace {

using RecordsTest = varok_test::RegistryTest;

const WideChar kWideNote[] = {'n', 'o', 't', 'e', 0};

NamedValue Orders() {
  return BuildTable("Order", {"customer", "quantity", "note"},
                    {{"Ada", 2, kWideNote}, {"Grace", 5}, {"Edsger", missing, "rush"}});
}

TEST_F(RecordsTest, RecordsComeInOrderWithMembersReadByName) {
  const NamedValue orders = Orders();
  std::vector<std::string> seen;
  uint32_t expected = 0;
  for (const Record& order : RecordsOf(orders)) {
    EXPECT_EQ(order.Index(), expected++);
    EXPECT_EQ(&order.Table(), &orders);
    seen.push_back(std::string(order.Text("CUSTOMER")) + ":" +
                   std::to_string(order.Member("quantity").ToDouble()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Ada:2.000000", "Grace:5.000000", "Edsger:0.000000"}));

  const Records records = RecordsOf(orders);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].WideText("note"), WideView(kWideNote));
  EXPECT_EQ(records[0].Text("note"), "") << "a wide text is no narrow one";
  EXPECT_EQ(records[2].Text("note"), "rush");
  EXPECT_EQ(records[1].Member("note").Kind(), KindMissing) << "a field the row left out";
  EXPECT_EQ(records[2].Member("quantity").Kind(), KindMissing);
  EXPECT_EQ(records[1].Member("discount").Kind(), KindMissing) << "no such member";
  EXPECT_EQ(records[1].Text("discount"), "");
  const VarData record1 = records[1].Value();
  EXPECT_EQ(record1.Guts(), Item(orders.value, 2).Guts()) << "record 1 is the table's element 2";
  EXPECT_EQ(ReferenceCount(record1), 2u) << "the table's and this copy's";
}

TEST_F(RecordsTest, ATableWithoutRecordsHasAnEmptyRange) {
  const NamedValue headerOnly = BuildTable("Order", {"customer"});
  const NamedValue notATable;  // KindMissing
  for (const NamedValue* table : {&headerOnly, &notATable}) {
    const Records records = RecordsOf(*table);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(records.begin() == records.end());
  }
}

TEST_F(RecordsTest, SetMemberStoresInPlaceOnlyWhereTheTableHasTheMemberAndRecord) {
  const struct {
    const char* what;
    uint32_t record;
    const char* member;
    bool stored;
  } cases[] = {
      {"a member the record holds", 0, "customer", true},
      {"a member past the record's stored fields", 1, "note", true},
      {"a member whose field is missing", 2, "quantity", true},
      {"names ignore case", 0, "QUANTITY", true},
      {"no such member", 0, "discount", false},
      {"a member stored with a negative index", 0, "hidden", false},
      {"one past the last record", 3, "customer", false},
      {"the last number, which would wrap to the header", UINT32_MAX, "customer", false},
  };
  for (const auto& c : cases) {
    NamedValue orders = Orders();
    const AString hidden("hidden");
    SIMapInsert(orders.names, &hidden, -1);
    const NamedValue before(DeepCopy(orders));
    EXPECT_EQ(SetMember(orders, c.record, c.member, 42), c.stored) << c.what;
    for (uint32_t r = 0; r < 3; ++r)
      for (const char* name : {"customer", "quantity", "note"}) {
        const bool changed = c.stored && r == c.record &&
                             FindMember(orders, c.member).index == FindMember(orders, name).index;
        const VarData now = Member(orders, r, name);
        if (changed)
          EXPECT_EQ(now.ToDouble(), 42.0) << c.what;
        else
          EXPECT_EQ(now.Compare(Member(before, r, name)), 0)
              << c.what << ": record " << r << " " << name << " changed";
      }
    EXPECT_STREQ(FormatName(orders.value).CStr(), "Order") << c.what << ": the header changed";
    EXPECT_EQ(ValueSize(Item(orders.value, 0)), 4u) << c.what << ": the header changed";
    EXPECT_EQ(RecordCount(orders.value), 3u) << c.what;
  }
}

TEST_F(RecordsTest, SetMemberOfARecordStoresIntoItsTable) {
  NamedValue orders = Orders();
  for (const Record& order : RecordsOf(orders))
    EXPECT_TRUE(SetMember(orders, order, "note", order.Text("customer").size()));
  EXPECT_EQ(Member(orders, 0, "note").ToDouble(), 3.0);
  EXPECT_EQ(Member(orders, 1, "note").ToDouble(), 5.0);
  EXPECT_EQ(Member(orders, 2, "note").ToDouble(), 6.0);
}

// A plain copy shares the records, so a store through it changes the original; a deep copy's
// stores (and names added to it) stay in the copy, and the original's references are as before.
TEST_F(RecordsTest, ADeepCopyIsChangedAloneAndCountsNothingOfTheOriginal) {
  const NamedValue orders = Orders();
  const VarData record0 = Item(orders.value, 1);
  const uint32_t tableCount = ReferenceCount(orders.value), recordCount = ReferenceCount(record0);
  EXPECT_EQ(tableCount, 1u);
  EXPECT_EQ(recordCount, 2u) << "the table's and record0's";

  NamedValue plain = orders;
  EXPECT_EQ(ReferenceCount(orders.value), 2u);
  EXPECT_TRUE(SetMember(plain, 0, "customer", "Changed"));
  EXPECT_EQ(MemberText(orders, 0, "customer"), "Changed") << "a plain copy shares the record";
  EXPECT_TRUE(SetMember(plain, 0, "customer", "Ada"));

  {
    NamedValue deep = DeepCopy(orders);
    EXPECT_EQ(ReferenceCount(orders.value), 2u) << "the deep copy holds no share of the table";
    EXPECT_EQ(ReferenceCount(record0), recordCount) << "nor of a record";
    EXPECT_TRUE(SetMember(deep, 0, "customer", "Changed"));
    EXPECT_TRUE(SetMember(deep, 1, "note", true));
    const AString discount("discount");
    SIMapInsert(deep.names, &discount, 3);
    EXPECT_EQ(MemberText(orders, 0, "customer"), "Ada");
    EXPECT_EQ(Member(orders, 1, "note").Kind(), KindMissing);
    EXPECT_FALSE(FindMember(orders, "discount"));
    EXPECT_EQ(MemberText(deep, 0, "customer"), "Changed");
    EXPECT_EQ(MemberWideText(deep, 0, "note"), WideView(kWideNote)) << "the rest is copied";

    FormatsInUse formats;
    RegisterFormat(orders, false);
    EXPECT_TRUE(Conforms("Order", deep)) << "the copy has the original's layout";
  }
  EXPECT_EQ(ReferenceCount(orders.value), 2u);
  EXPECT_EQ(ReferenceCount(record0), recordCount);
  EXPECT_EQ(ReferenceCount(VarData::Double(1)), 0u) << "a value without guts";
}

// Eight threads read one const table at once, by record and member name, with views of its
// texts and explanations against it: nothing they do writes (a race shows under TSan), and every
// thread reads what one thread reads.
TEST_F(RecordsTest, OneTableIsReadByRecordOnEveryThread) {
  const NamedValue orders = Orders();
  const NamedValue format = BuildTable("Order", {"customer", "quantity"}, {{"x", 1}});
  const auto read = [&orders, &format] {
    std::string seen;
    for (const Record& order : RecordsOf(orders)) {
      seen +=
          std::string(order.Text("customer")) + std::to_string(order.Member("Quantity").ToDouble());
      seen += std::to_string(order.WideText("note").size()) + std::string(order.Text("absent"));
    }
    return seen + (ExplainCheck("Order", format, false, orders) ? "conforms" : "does not");
  };
  const std::string expected = read();
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::string& mine : seen) threads.emplace_back([&mine, &read] { mine = read(); });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& mine : seen) EXPECT_EQ(mine, expected);
}

}  // namespace
}  // namespace varok
