// Tables from varok/table.h: laid out as the format check reads them, so that a built table
// conforms to its own format and every planted difference is found; members read by name.
#include "varok/table.h"

#include <gtest/gtest.h>

#include <new>
#include <type_traits>
#include <utility>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "frame/testing_hooks.h"
#include "varok/formats.h"
#include "varok/member_names.h"

namespace varok {
namespace {

using TableTest = varok_test::RegistryTest;

// Builds tables through BuildTable and TableBuilder, then checks their layout, their conformance
// to a registered format, lookups by member name and behaviour when allocation fails. PointFormat
// supplies the common sample: two records of which the second leaves y missing, which lets the
// tests tell a demanded kind from an open one. Tests that register formats rely on the fixture's
// start count of 0 and on its emptying of the registry afterwards.
NamedValue PointFormat() {
  return BuildTable("Point", {"x", "y", "label"}, {{1.5, 2, "origin"}, {3, missing, "far"}});
}

// The result is a copy of the text, so a temporary VarData may be passed in: it lives until the
// caller's full expression ends, and the string does not point into it. The fallback text makes a
// wrong kind readable in a failure message.
std::string TextOf(const VarData& value) {
  const char* text = nullptr;
  return AnsiText(value, &text) ? text : "(not a text)";
}

TEST_F(TableTest, TheLayoutIsHeaderThenRecordsWithMemberMAtElementMPlus1) {
  const NamedValue point = PointFormat();
  EXPECT_EQ(TextOf(Item(point.value, 0, 0)), "Point");
  const std::vector<AString> members = MemberNames(point.value);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_STREQ(members[2].CStr(), "label");
  ASSERT_EQ(RecordCount(point.value), 2u);
  for (uint32_t r = 0; r < 2; ++r)
    EXPECT_EQ(Item(point.value, r + 1, 0).Kind(), KindMissing) << "element 0 of record " << r;
  EXPECT_EQ(Item(point.value, 1, 1).ToDouble(), 1.5);
  EXPECT_EQ(Item(point.value, 1, 2).Kind(), KindDouble) << "an int field is a number";
  EXPECT_EQ(TextOf(Item(point.value, 1, 3)), "origin");
  EXPECT_EQ(Item(point.value, 2, 2).Kind(), KindMissing);
  EXPECT_EQ(TextOf(Item(point.value, 2, 3)), "far");
  EXPECT_EQ(point.MemberIndex("x"), 0);
  EXPECT_EQ(point.MemberIndex("LABEL"), 2);
  EXPECT_EQ(SIMapSize(point.names), 3u);
}

// Emptying the registry first makes each round test its own registration, not one left by the
// round before. The sample's missing y has to conform as well.
TEST_F(TableTest, ABuiltTableConformsToItsOwnFormat) {
  const NamedValue point = PointFormat();
  for (const int32_t acceptEmpty : {0, 1}) {
    varok_test::EmptyRegistry();
    RegisterFormat(point, acceptEmpty != 0);
    EXPECT_TRUE(Conforms("Point", point)) << "acceptEmpty " << acceptEmpty;
  }
}

TEST_F(TableTest, EachPlantedDifferenceIsFound) {
  const NamedValue point = PointFormat();
  using varok_test::Ansi;
  using varok_test::Double;
  using varok_test::Sequence;
  // The format's records laid out from element 0, as a table built 0-based would have them.
  const NamedValue zeroBased =
      varok_test::Named(Sequence({Sequence({Ansi("Point"), Ansi("x"), Ansi("y"), Ansi("label")}),
                                  Sequence({Double(1.5), Double(2), Ansi("origin")}),
                                  Sequence({Double(3), VarData::Missing(), Ansi("far")})}),
                        {{"x", 0}, {"y", 1}, {"label", 2}});
  // Record 1 of the format leaves y missing, so the texts "any" and "n/a" pass there, while the
  // text "2" in record 0 fails against a number. Records beyond the format's two, even short or
  // empty ones, do not count against a value, but one too few does.
  const struct {
    const char* what;
    NamedValue value;
    bool conforms;
  } cases[] = {
      {"another member order and letter case, and a record more",
       BuildTable("POINT", {"label", "x", "y"}, {{"a", 0, 0}, {"b", 1, "any"}, {"c"}}), true},
      {"other values of the same kinds",
       BuildTable("point", {"x", "y", "label"}, {{0, -1, "start"}, {10, "n/a", "end"}, {}}), true},
      {"a kind: y a text in record 0",
       BuildTable("Point", {"x", "y", "label"}, {{1.5, "2", "origin"}, {3, missing, "far"}}),
       false},
      {"a member name: why for y",
       BuildTable("Point", {"x", "why", "label"}, {{1.5, 2, "origin"}, {3, missing, "far"}}),
       false},
      {"a record count: the second record missing",
       BuildTable("Point", {"x", "y", "label"}, {{1.5, 2, "origin"}}), false},
      {"element 0: the records laid out from element 0", zeroBased, false},
  };
  RegisterFormat(point, false);
  for (const auto& c : cases) EXPECT_EQ(Conforms("Point", c.value), c.conforms) << c.what;
}

// Member answers KindMissing alike for an empty field, an absent record and an unknown name, so a
// caller who must tell these apart needs another call, such as FindMember for the name.
TEST_F(TableTest, AMemberIsReadByName) {
  const NamedValue point = PointFormat();
  EXPECT_EQ(TextOf(Member(point, 0, "LABEL")), "origin");
  EXPECT_EQ(Member(point, 1, "x").ToDouble(), 3.0);
  EXPECT_EQ(Member(point, 1, "y").Kind(), KindMissing) << "a missing field";
  EXPECT_EQ(Member(point, 2, "x").Kind(), KindMissing) << "no such record";
  EXPECT_EQ(Member(point, 0, "z").Kind(), KindMissing) << "no such member";
}

// MemberIndex answers -1 for an unknown name, which a stored -1 would look the same as; the found
// flag separates the two.
TEST_F(TableTest, FindMemberTellsAMissingNameFromAStoredMinusOne) {
  NamedValue point = PointFormat();
  const AString hidden("hidden");
  SIMapInsert(point.names, &hidden, -1);
  // Taken after the insert of "hidden", so the later comparison covers the lookups alone.
  const uint32_t size = SIMapSize(point.names);
  const struct {
    const char* name;
    bool found;
    int32_t index;
  } cases[] = {{"y", true, 1}, {"HIDDEN", true, -1}, {"absent", false, -1}};
  for (const auto& c : cases) {
    const FoundIndex member = FindMember(point, c.name);
    EXPECT_EQ(member.found, c.found) << c.name;
    EXPECT_EQ(member.index, c.index) << c.name;
  }
  EXPECT_EQ(SIMapSize(point.names), size) << "the lookups added no entry";
  EXPECT_EQ(Member(point, 0, "hidden").Kind(), KindMissing);
}

// The early table is taken after both members are added but before any row. Rows go into the
// shared guts and so appear in it: "12:31" alone makes record 1, whose "what" stays missing.
TEST_F(TableTest, RowsGrowMemberByMemberAndReachTablesAlreadyBuilt) {
  TableBuilder builder("Log");
  builder.AddMember("when").AddMember("what");
  const NamedValue early = builder.Table();
  const Field fields[] = {"12:30", "start"};
  builder.AddRow(fields, 2).AddRow({"12:31"});
  EXPECT_EQ(builder.MemberCount(), 2u);
  EXPECT_EQ(builder.RowCount(), 2u);
  EXPECT_EQ(RecordCount(early.value), 2u) << "the copy shares the table's guts";
  EXPECT_EQ(Member(early, 1, "what").Kind(), KindMissing) << "a short row";
  EXPECT_EQ(TextOf(Member(early, 0, "what")), "start");
}

// RegisterFormat registers a copy of the table's sequences: what the caller changes in its own
// table afterwards (a row added, a record's member changed) leaves the format as registered.
TEST_F(TableTest, RegisterFormatRegistersASnapshotOfTheTable) {
  TableBuilder builder("Log", {"when", "what"});
  builder.AddRow({"12:30", "start"});
  RegisterFormat(builder.Table(), false);
  const NamedValue oneRow = BuildTable("Log", {"what", "when"}, {{"go", "12:31"}});
  const NamedValue numbers = BuildTable("Log", {"when", "what"}, {{1, 2}});
  ASSERT_TRUE(Conforms("Log", oneRow));
  ASSERT_FALSE(Conforms("Log", numbers));

  builder.AddRow({"12:31", "stop"});  // a second record the values lack
  AsSequence(Item(builder.Table().value, 1))->SetAt(1, VarData::Double(0));
  AsSequence(Item(builder.Table().value, 1))->SetAt(2, VarData::Missing());
  EXPECT_TRUE(Conforms("Log", oneRow)) << "the added row did not reach the format";
  EXPECT_FALSE(Conforms("Log", numbers)) << "nor did the changed record";

  RegisterFormat(builder.Table(), false);  // registered again: the table as it is now
  EXPECT_FALSE(Conforms("Log", oneRow));
}

// A builder is moved, never copied (copies would share the table but count members and rows
// apart): the builder moved to goes on with the same table, and the one moved from can be
// destroyed or given another builder.
TEST_F(TableTest, AMovedBuilderGoesOnWithTheSameTable) {
  static_assert(
      !std::is_copy_constructible_v<TableBuilder> && !std::is_copy_assignable_v<TableBuilder>,
      "copies of a builder would overwrite each other's rows");
  TableBuilder first("Log", {"when"});
  first.AddRow({"12:30"});
  const NamedValue early = first.Table();
  TableBuilder second(std::move(first));
  second.AddMember("what").AddRow({"12:31", "stop"});
  EXPECT_EQ(second.MemberCount(), 2u);
  EXPECT_EQ(second.RowCount(), 2u);
  EXPECT_EQ(RecordCount(early.value), 2u) << "the rows went on into the table built so far";
  EXPECT_EQ(TextOf(Member(second.Table(), 1, "what")), "stop");
  first = TableBuilder("Other", {"x"});
  first.AddRow({1});
  EXPECT_EQ(TextOf(Item(first.Table().value, 0, 0)), "Other");
  second = std::move(first);
  EXPECT_EQ(second.RowCount(), 1u);
  EXPECT_EQ(TextOf(Item(second.Table().value, 0, 0)), "Other");
}

// The registration has to happen while the FormatsInUse object lives, because its end brings the
// start count from 1 back to 0, which empties the registry.
TEST_F(TableTest, FormatsInUseEmptiesTheRegistryAtItsEnd) {
  const NamedValue point = PointFormat();
  {
    FormatsInUse formats;
    RegisterFormat(point, false);
    EXPECT_TRUE(Conforms("point", point));
  }
  EXPECT_FALSE(Conforms("Point", point));
}

// Memory running out at each allocation of a build in turn (that one and all after it fail, so
// that no fallback to a smaller block helps): std::bad_alloc reaches the caller, and whatever was
// made before is given back.
TEST_F(TableTest, RunningOutOfMemoryAnywhereRaisesBadAllocAndLeavesNothing) {
  if (VRK_PLATFORM_WINDOWS && VRK_TARGET_32BIT)
    GTEST_SKIP()
        << "no exception leaves the 32-bit varok.dll: a failed insert there ends the process";
  // The baseline is taken before any build, and each round must return to it.
  const int64_t live = vrk_testing_LiveBlocks();
  uint32_t skip = 0;
  for (;; ++skip) {
    // The first skip allocations succeed and the following ones fail: with skip 0 the very first
    // fails, with skip 3 the fourth.
    vrk_testing_FailAllocations(skip, 1000000);
    bool raised = false;
    try {
      // The table is local to the try block, so a build that succeeds is also released before the
      // live blocks are counted.
      const NamedValue point = PointFormat();
    } catch (const std::bad_alloc&) {
      raised = true;
    }
    const uint32_t failed = vrk_testing_FailedAllocations();
    // Failing is switched off before the expectations, so that it reaches nothing but the build.
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live) << "allocation " << skip << " failing";
    // No failure means the build needed no more than skip allocations, so every failing position
    // has been tried and no exception is expected from this round.
    if (failed == 0) break;
    EXPECT_TRUE(raised) << "allocation " << skip << " failing";
  }
  // Guards against a loop that ended at once because the hook failed nothing, which would leave
  // the test passing without having tested a failure.
  EXPECT_GT(skip, 10u) << "a table of two rows makes many allocations";
}

TEST(TableDeathTest, ARowWithMoreFieldsThanMembersIsCaughtInCheckedBuilds) {
  if (!VAROK_DEBUG_CHECKS) GTEST_SKIP() << "checks are compiled out of this build";
  // In this style the child process runs the test again from its start, so the builder is made
  // afresh there instead of being inherited from a process that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TableBuilder builder("Point", {"x"});
  EXPECT_DEATH(builder.AddRow({1, 2}), "TableBuilder: a row has more fields than members");
}

}  // namespace
}  // namespace varok
