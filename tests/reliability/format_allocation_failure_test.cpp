// Registration and the format check run with their 1st, 2nd, ... allocation failing (and with
// memory exhausted from that allocation on), until they get through. A registration that runs
// out of memory leaves the registry exactly as it was: the old format whole (prototype, names and
// flag together) or, for a new name, no entry; it keeps no reference to the value it was given.
// A check that runs out of memory answers false, never a wrong true, and keeps no reference.
#include <gtest/gtest.h>

#include <vector>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "support/allocation_sweep.h"
#include "support/ref_count_probe.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using varok_test::Ansi;
using varok_test::Bool;
using varok_test::Double;
using varok_test::EmptyRegistry;
using varok_test::FailingAllocations;
using varok_test::Missing;
using varok_test::Named;
using varok_test::Record;
using varok_test::RefCount;
using varok_test::Sequence;
using varok_test::SweepAllocationFailures;
using varok_test::Table;
using FormatAllocationFailure = varok_test::RegistryTest;

// Two formats under one name (differing in case) that no mix of their fields imitates: "F" wants
// a double for member a at index 0 and refuses empty values; "f" maps a to index 1, wants a bool
// there and accepts empty values. A prototype of one with the names or the flag of the other
// answers at least one of the three probes differently.
struct Formats {
  const NamedValue oldFormat = Table("F", {"a"}, {{Double(0)}});
  const NamedValue newFormat = Named(
      Sequence({Sequence({Ansi("f"), Ansi("a")}), Record({Missing(), Bool(false)})}), {{"a", 1}});
  const NamedValue doubleA = Table("F", {"a"}, {{Double(1)}});
  const NamedValue boolA = Table("F", {"a"}, {{Bool(true)}});
  const NamedValue empty = Table("F", {});

  // Which of the three probes conform to "F" just now.
  std::vector<bool> Answers() const {
    return {VDTCheckFormat("F", &doubleA), VDTCheckFormat("F", &boolA),
            VDTCheckFormat("F", &empty)};
  }
};

const std::vector<bool> kOldAnswers = {true, false, false};
const std::vector<bool> kNewAnswers = {false, true, true};
const std::vector<bool> kNoFormat = {false, false, false};

TEST_F(FormatAllocationFailure, AFailedReplacementLeavesTheOldFormatWhole) {
  const Formats formats;
  VDTAddFormat(&formats.oldFormat, 0);
  ASSERT_EQ(formats.Answers(), kOldAnswers);
  SweepAllocationFailures("VDTAddFormat, replacing", [&](FailingAllocations& failing) {
    VDTAddFormat(&formats.newFormat, 1);
    failing.End();
    const std::vector<bool> answers = formats.Answers();
    const bool replaced = answers == kNewAnswers;
    EXPECT_TRUE(replaced || (failing.Failed() && answers == kOldAnswers))
        << "neither the old format nor the new one, point " << failing.Point();
    EXPECT_EQ(RefCount(formats.newFormat.value.Guts()), replaced ? 2u : 1u)
        << "point " << failing.Point();
    EXPECT_EQ(RefCount(formats.oldFormat.value.Guts()), replaced ? 1u : 2u)
        << "point " << failing.Point();
    VDTAddFormat(&formats.oldFormat, 0);  // back to the old format for the next point
  });
  EXPECT_EQ(formats.Answers(), kOldAnswers);
}

TEST_F(FormatAllocationFailure, AFailedRegistrationOfANewNameAddsNoEntry) {
  const Formats formats;
  const NamedValue other = Table("G", {"g"});
  VDTAddFormat(&other, 1);  // an entry that a failed insertion must leave alone
  SweepAllocationFailures("VDTAddFormat, new name", [&](FailingAllocations& failing) {
    VDTAddFormat(&formats.newFormat, 1);
    failing.End();
    const std::vector<bool> answers = formats.Answers();
    const bool added = answers == kNewAnswers;
    EXPECT_TRUE(added || (failing.Failed() && answers == kNoFormat))
        << "neither no format nor the new one, point " << failing.Point();
    EXPECT_EQ(RefCount(formats.newFormat.value.Guts()), added ? 2u : 1u)
        << "point " << failing.Point();
    EXPECT_TRUE(VDTCheckFormat("g", &other)) << "point " << failing.Point();
    if (added) {  // empty again for the next point, keeping the other entry
      EmptyRegistry();
      VDTAddFormat(&other, 1);
    }
  });
}

TEST_F(FormatAllocationFailure, AFailedCheckAnswersFalseAndChangesNothing) {
  const NamedValue format =
      Table("Pair", {"a", "b"}, {{Double(0), Ansi("")}, {Missing(), Bool(false)}});
  VDTAddFormat(&format, 0);
  // Names in another order and another case: the check reads both maps and every record.
  const NamedValue fits =
      Table("PAIR", {"B", "A"}, {{Ansi("x"), Double(1)}, {Bool(true), Ansi("y")}});
  const NamedValue misfits =
      Table("pair", {"b", "a"}, {{Ansi("x"), Double(1)}, {Double(2), Ansi("y")}});
  const uint32_t formatReferences = RefCount(format.value.Guts());
  for (const NamedValue* value : {&fits, &misfits}) {
    const bool conforms = value == &fits;
    SweepAllocationFailures(
        conforms ? "VDTCheckFormat, conforming" : "VDTCheckFormat, not conforming",
        [&](FailingAllocations& failing) {
          const bool answer = VDTCheckFormat("Pair", value);
          failing.End();
          if (!conforms || !failing.Failed()) {
            EXPECT_EQ(answer, conforms) << "point " << failing.Point();
          }
          EXPECT_EQ(RefCount(value->value.Guts()), 1u) << "point " << failing.Point();
          EXPECT_EQ(RefCount(format.value.Guts()), formatReferences) << "point " << failing.Point();
        });
    EXPECT_EQ(VDTCheckFormat("Pair", value), conforms) << "the registered format is unchanged";
  }
}

}  // namespace
}  // namespace varok
