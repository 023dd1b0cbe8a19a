// The format registry: registration, replacement, the start count, shared guts, and running out
// of memory. Formats are registered without a VDTStartFormats unless a test is about the count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "support/fake_guts.h"
#include "support/ref_count_probe.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using namespace varok_test;
using FormatRegistryTest = RegistryTest;

constexpr uint16_t KindTag = GutsFlag | 9;  // a client's own guts kind

// A client guts value that reports its destruction.
VarData Tag(bool* destroyed = nullptr) {
  return VarData::Adopt(KindTag, new FakeGuts(0, false, 0.0, destroyed));
}

// Build, register, check, release, clear: every guts goes with the last reference to it.
TEST_F(FormatRegistryTest, TheTypicalRoadEndsWithEverythingReleased) {
  bool prototypeTagDestroyed = false;
  NamedValue format =
      Table("Order", {"id", "note", "tag"}, {{Double(0), Ansi(""), Tag(&prototypeTagDestroyed)}});
  VDTStartFormats();
  VDTAddFormat(&format, 0);

  const NamedValue order =
      Table("ORDER", {"tag", "id", "note"}, {{Tag(), Double(7), Ansi("rush")}});
  const NamedValue wrong = Table("Order", {"id", "note", "tag"}, {{Bool(true), Ansi("x"), Tag()}});
  const std::vector<uint32_t> countsBefore = {RefCount(order.value.Guts()),
                                              RefCount(format.value.Guts())};
  EXPECT_TRUE(VDTCheckFormat("order", &order));
  EXPECT_FALSE(VDTCheckFormat("Order", &wrong));
  EXPECT_EQ((std::vector<uint32_t>{RefCount(order.value.Guts()), RefCount(format.value.Guts())}),
            countsBefore)
      << "the check keeps no reference";

  format = NamedValue();
  EXPECT_FALSE(prototypeTagDestroyed) << "the registry still holds the prototype";
  EXPECT_TRUE(VDTCheckFormat("Order", &order));

  VDTClearFormats();
  EXPECT_TRUE(prototypeTagDestroyed) << "emptying the registry released the prototype";
  EXPECT_FALSE(VDTCheckFormat("Order", &order)) << "no format is left";
}

TEST_F(FormatRegistryTest, ThePrototypeIsSharedButTheNamesAreCopied) {
  const NamedValue format = Table("S", {"a"}, {{Double(1)}});
  VDTAddFormat(&format, 0);
  const NamedValue withBool = Table("S", {"a", "b"}, {{Bool(true), Double(2)}});
  EXPECT_FALSE(VDTCheckFormat("S", &withBool));

  SequenceOf(Item(format.value, 1))->SetAt(1, Bool(false));
  EXPECT_TRUE(VDTCheckFormat("S", &withBool))
      << "a store into the registered record reaches the format";

  // The header is shared too, so the format now lists b, but its own names map never learns it.
  SequenceOf(Item(format.value, 0))->SetAt(2, Ansi("b"));
  const AString b("b");
  SIMapInsert(format.names, &b, 1);
  EXPECT_FALSE(VDTCheckFormat("S", &withBool))
      << "names added through the caller's handle stay there";
}

// The second registration keeps the first spelling's entry but replaces all three fields.
TEST_F(FormatRegistryTest, RegisteringUnderAnotherCaseReplacesTheEntry) {
  bool firstPrototypeDestroyed = false;
  {
    const NamedValue first = Table("Point", {"x"}, {{Double(0), Tag(&firstPrototypeDestroyed)}});
    VDTAddFormat(&first, 0);
  }
  // x is member 1 in the second map: its prototype value there is a bool.
  const NamedValue second =
      Named(Sequence({Sequence({Ansi("POINT"), Ansi("x")}), Record({Double(9), Bool(true)})}),
            {{"x", 1}});
  VDTAddFormat(&second, 1);
  EXPECT_TRUE(firstPrototypeDestroyed) << "the replaced prototype was released";

  const NamedValue boolX = Table("point", {"x"}, {{Bool(false)}});
  const NamedValue doubleX = Table("point", {"x"}, {{Double(1)}});
  const NamedValue empty = Table("point", {});
  EXPECT_TRUE(VDTCheckFormat("Point", &boolX)) << "the second prototype and names are used";
  EXPECT_FALSE(VDTCheckFormat("Point", &doubleX));
  EXPECT_TRUE(VDTCheckFormat("pOINT", &empty)) << "the second acceptEmpty flag is used";
}

TEST_F(FormatRegistryTest, AValueWithoutANameIsRegisteredUnderTheEmptyName) {
  const NamedValue unnamed = Named(Sequence({}), {});
  for (const NamedValue& format :
       {Named(Double(3), {}), Named(Sequence({Sequence({Double(1)})}), {})}) {
    EmptyRegistry();
    VDTAddFormat(&format, 1);
    EXPECT_TRUE(VDTCheckFormat("", &unnamed)) << "kind " << format.value.Kind();
  }
}

// Each row runs its operations after one registration at count 0, then puts the count back. A
// clear at count 0 changes nothing, so the count never goes below 0 and the next start and
// clear still empty the registry.
TEST_F(FormatRegistryTest, OnlyAClearThatBringsTheCountToZeroEmptiesTheRegistry) {
  struct Case {
    const char* operations;  // s: VDTStartFormats, c: VDTClearFormats
    bool registered;
    // clang-format off
  } cases[] = {
      {"", true},      {"c", true},     {"sc", false},    {"ssc", true},
      {"sscc", false}, {"csc", false},  {"ccsc", false},  {"ccssc", true},
      {"scc", false},  {"sccsc", false}, {"ccsssc", true},
  };
  // clang-format on
  const NamedValue format = Table("F", {"a"});
  for (const Case& c : cases) {
    EmptyRegistry();
    VDTAddFormat(&format, 0);
    int count = 0;
    for (const char* op = c.operations; *op; ++op) {
      if (*op == 's') {
        VDTStartFormats();
        ++count;
      } else {
        VDTClearFormats();
        if (count > 0) --count;
      }
    }
    EXPECT_EQ(VDTCheckFormat("F", &format), c.registered) << c.operations;
    for (; count > 0; --count) VDTClearFormats();
  }
}

// Memory runs out from allocation `skip` on (a single failure can be survived: a text buffer
// falls back to its exact size).
constexpr uint32_t kEveryLaterAllocation = 1000;

// Running out of memory at any allocation of a registration leaves the old format whole; once
// no allocation fails, the new one is in place.
TEST_F(FormatRegistryTest, ARegistrationThatRunsOutOfMemoryChangesNothing) {
  const NamedValue oldFormat = Table("F", {"a"}, {{Double(0)}});
  const NamedValue newFormat = Table("f", {"a"}, {{Bool(false)}});
  const NamedValue doubleA = Table("F", {"a"}, {{Double(1)}});
  const NamedValue boolA = Table("F", {"a"}, {{Bool(true)}});
  for (uint32_t skip = 0;; ++skip) {
    EmptyRegistry();
    VDTAddFormat(&oldFormat, 0);
    vrk_testing_FailAllocations(skip, kEveryLaterAllocation);
    VDTAddFormat(&newFormat, 0);
    const bool failed = vrk_testing_FailedAllocations() > 0;
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(VDTCheckFormat("F", &doubleA), failed) << "allocation " << skip;
    EXPECT_EQ(VDTCheckFormat("F", &boolA), !failed) << "allocation " << skip;
    if (!failed) break;
  }
  for (uint32_t skip = 0;; ++skip) {
    EmptyRegistry();
    vrk_testing_FailAllocations(skip, kEveryLaterAllocation);
    VDTAddFormat(&newFormat, 0);
    const bool failed = vrk_testing_FailedAllocations() > 0;
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(VDTCheckFormat("F", &boolA), !failed) << "a new name, allocation " << skip;
    if (!failed) break;
  }
}

TEST_F(FormatRegistryTest, ACheckThatRunsOutOfMemoryAnswersFalse) {
  const NamedValue format = Table("F", {"a", "b"}, {{Double(0), Ansi("")}});
  VDTAddFormat(&format, 0);
  const NamedValue value = Table("F", {"a", "b"}, {{Double(1), Ansi("x")}});
  for (uint32_t skip = 0;; ++skip) {
    vrk_testing_FailAllocations(skip, kEveryLaterAllocation);
    const bool conforms = VDTCheckFormat("F", &value);
    const bool failed = vrk_testing_FailedAllocations() > 0;
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(conforms, !failed) << "allocation " << skip;
    if (!failed) break;
  }
}

}  // namespace
}  // namespace varok
