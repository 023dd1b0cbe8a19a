// VDTCheckFormat against formats registered one at a time.
#include <gtest/gtest.h>

#include <vector>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using namespace varok_test;
using FormatCheckTest = RegistryTest;

struct Case {
  const char* label;
  NamedValue format;
  int32_t acceptEmpty;  // as passed to VDTAddFormat
  const char* name;     // as passed to VDTCheckFormat
  NamedValue value;
  bool conforms;
};

void ExpectChecks(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EmptyRegistry();
    VDTAddFormat(&c.format, c.acceptEmpty);
    EXPECT_EQ(VDTCheckFormat(c.name, &c.value), c.conforms) << c.label;
  }
}

TEST_F(FormatCheckTest, TheValueMustCallItselfByTheRegisteredName) {
  const NamedValue point = Table("Point", {"x"});
  // A header whose element 0 is no ANSI text names the empty format.
  const NamedValue unnamed = Named(Sequence({Sequence({Double(1), Ansi("x")})}), {{"x", 0}});
  ExpectChecks({
      {"letter case differs", point, 0, "POINT", Table("point", {"x"}), true},
      {"value's name one letter longer", point, 0, "Point", Table("Points", {"x"}), false},
      {"value's name one letter shorter", point, 0, "Point", Table("Poin", {"x"}), false},
      {"value's name differs from the argument", point, 0, "Other", Table("Point", {"x"}), false},
      {"format not registered", point, 0, "Circle", Table("Circle", {"x"}), false},
      {"empty name, registered", unnamed, 0, "", unnamed, true},
      {"empty name, but the argument names the format", unnamed, 0, "x", unnamed, false},
      {"empty name, only a named format registered", point, 0, "", unnamed, false},
  });
}

TEST_F(FormatCheckTest, AcceptEmptyPassesAValueWithoutRecordsUnexamined) {
  const NamedValue format = Table("E", {"a", "b"}, {{Double(1), Double(2)}});
  const NamedValue headerOnly = Named(Table("E", {}).value, {});
  // clang-format off
  ExpectChecks({
      {"accepted, although its names map is empty", format, 1, "E", headerOnly, true},
      {"not accepted without the flag", format, 0, "E", headerOnly, false},
      {"only the low byte of the flag counts", format, 0x100, "E", headerOnly, false},
      {"any nonzero low byte sets it", format, 0x180, "E", headerOnly, true},
      {"a value with a record is examined", format, 1, "E", Named(Table("E", {}, {{}}).value, {}), false},
  });
  // clang-format on
}

TEST_F(FormatCheckTest, WithoutRecordsOnlyMissingPrototypeValuesPass) {
  const NamedValue value = Table("N", {"a"});
  // clang-format off
  ExpectChecks({
      {"prototype without records", Table("N", {"a"}), 0, "N", value, true},
      {"prototype records leave the member missing", Table("N", {"a"}, {{Missing()}, {Missing()}}), 0, "N", value,
       true},
      {"prototype record holds a double", Table("N", {"a"}, {{Double(1)}}), 0, "N", value, false},
      {"a member the value's map lacks", Table("N", {"a", "b"}), 0, "N", value, false},
  });
  // clang-format on
}

TEST_F(FormatCheckTest, KindsAreComparedOverThePrototypesRecords) {
  const NamedValue format = Table("R", {"any", "num"}, {{Missing(), Double(0)}});
  const NamedValue twoRecords = Table("R2", {"n"}, {{Double(0)}, {Double(0)}});
  // clang-format off
  ExpectChecks({
      {"anything where the prototype is missing", format, 0, "R", Table("R", {"any", "num"}, {{Ansi("s"), Double(5)}}),
       true},
      {"missing where the prototype is missing", format, 0, "R", Table("R", {"any", "num"}, {{Missing(), Double(5)}}),
       true},
      {"a bool where a double is required", format, 0, "R", Table("R", {"any", "num"}, {{Double(1), Bool(true)}}),
       false},
      {"the required member is missing", format, 0, "R", Table("R", {"any", "num"}, {{Double(1)}}), false},
      {"records beyond the prototype's are not examined", format, 0, "R",
       Table("R", {"any", "num"}, {{Double(1), Double(2)}, {Bool(true), Bool(false)}, {Ansi("x")}}), true},
      {"every prototype record must be matched", twoRecords, 0, "R2", Table("R2", {"n"}, {{Double(1)}}), false},
      {"an ANSI member rejects a UTF-16 text", Table("S", {"t"}, {{Ansi("a")}}), 0, "S",
       Table("S", {"t"}, {{Unicode("a")}}), false},
      {"an ANSI member accepts any ANSI text", Table("S", {"t"}, {{Ansi("a")}}), 0, "S",
       Table("S", {"t"}, {{Ansi("other")}}), true},
  });
  // clang-format on
}

// Member positions come from each side's names map; only the format's header lists members.
TEST_F(FormatCheckTest, EachSideFindsAMemberThroughItsOwnNamesMap) {
  const NamedValue format = Table("I", {"x", "y"}, {{Double(0), Bool(false)}});
  // The value's header names nothing: its names map alone says where x and y are.
  const VarData swapped = Sequence({Sequence({Ansi("I")}), Record({Bool(true), Double(3)})});
  const NamedValue brokenFormat =
      Named(Table("H", {"a", "b"}, {{Double(1), Double(2)}}).value, {{"a", 0}});
  // clang-format off
  ExpectChecks({
      {"positions differ, kinds agree", format, 0, "I", Named(swapped, {{"x", 1}, {"y", 0}}), true},
      {"positions agree, kinds differ", format, 0, "I", Named(swapped, {{"x", 0}, {"y", 1}}), false},
      {"members the format does not name are ignored", Table("X", {"a"}, {{Double(1)}}), 0, "X",
       Table("X", {"z", "a"}, {{Bool(true), Double(2)}}), true},
      {"the format's own map lacks a member of its header", brokenFormat, 0, "H",
       Table("H", {"a", "b"}, {{Double(1), Double(2)}}), false},
      {"... which only the empty-value rule passes", brokenFormat, 1, "H", Table("H", {"a", "b"}), true},
  });
  // clang-format on
}

// The check looks members up through a copy of the entry's names handle, and makes both lookups
// of a member before it tests either: a handle without a map body gets one from its lookup.
TEST_F(FormatCheckTest, OnlyTheValuesLookupLeavesATrace) {
  NamedValue bodyless;
  bodyless.value = Table("B", {"a"}).value;
  VDTAddFormat(&bodyless, 0);
  const NamedValue withNames = Table("B", {"a"});
  const int64_t liveBefore = vrk_testing_LiveBlocks();
  EXPECT_FALSE(VDTCheckFormat("B", &withNames));
  EXPECT_EQ(vrk_testing_LiveBlocks(), liveBefore) << "the registered handle got no map body";

  EmptyRegistry();
  const NamedValue emptyMap = Named(Table("B", {"a"}).value, {});
  VDTAddFormat(&emptyMap, 0);
  ASSERT_EQ(*bodyless.names, nullptr);
  EXPECT_FALSE(VDTCheckFormat("B", &bodyless));
  EXPECT_NE(*bodyless.names, nullptr) << "the value's lookup ran although the format's fails";
}

}  // namespace
}  // namespace varok
