// The inline layer's builders and factories with each of their allocations failing on its own,
// one at a time, and then with memory exhausted from that allocation on: each raises
// std::bad_alloc or answers the whole result, the same as one built without a failure, and
// leaves no block behind. A single failure is the case that a sweep of exhaustion alone hides: a
// sequence that cannot grow drops the value stored into it, and a later store that succeeds
// grows it past the gap.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "support/allocation_sweep.h"
#include "varok/formats.h"
#include "varok/table.h"
#include "varok/value_factories.h"

namespace varok {
namespace {

using varok_test::FailingAllocations;
using varok_test::SweepAllocationFailures;
using LayerAllocationFailure = varok_test::RegistryTest;

constexpr uint16_t kRawKind = GutsFlag | 8;
constexpr uint16_t kCellKind = GutsFlag | 9;
// Long enough to need a block of its own beside the object, which holds short ones inside.
const char kLongText[] = "a text of more than forty-seven characters, kept in a block of its own";
const WideChar kLongWide[] = {'a', ' ', 'w', 'i', 'd', 'e', ' ', 't', 'e', 'x', 't', ' ', 'o',
                              'f', ' ', 'm', 'o', 'r', 'e', ' ', 't', 'h', 'a', 'n', ' ', 't',
                              'w', 'e', 'n', 't', 'y', '-', 'f', 'i', 'v', 'e', 0};
const WideChar kShortWide[] = {'w', 0};

// The same value: type words, sequence counts and elements, and what each other guts compares as.
bool SameValue(const VarData& a, const VarData& b) {
  if (a.type != b.type) return false;
  if (!a.Guts() || !b.Guts()) return a.Guts() == b.Guts() && a.Compare(b) == 0;
  if (a.Kind() == KindSequence) {
    const uint32_t count = ValueSize(a);
    if (ValueSize(b) != count) return false;
    for (uint32_t i = 0; i < count; ++i)
      if (!SameValue(Item(a, i), Item(b, i))) return false;
    return true;
  }
  return a.Compare(b) == 0;
}

// The same table: the same value, and names maps of one size giving every member the same index.
bool SameTable(const NamedValue& a, const NamedValue& b, std::initializer_list<const char*> names) {
  if (!SameValue(a.value, b.value) || SIMapSize(a.names) != SIMapSize(b.names)) return false;
  for (const char* name : names)
    if (a.MemberIndex(name) != b.MemberIndex(name)) return false;
  return true;
}

// Sweeps `make` and holds each result that is not a std::bad_alloc to `same(result)`.
template <class Make, class Same>
void ExpectWholeOrBadAlloc(const char* what, Make make, Same same) {
  SweepAllocationFailures(what, [&](FailingAllocations& failing) {
    try {
      const auto made = make();
      failing.End();
      EXPECT_TRUE(same(made)) << what << ": a different result with allocation " << failing.Point()
                              << " failing";
    } catch (const std::bad_alloc&) {
      failing.End();
      EXPECT_TRUE(failing.Failed()) << what << " raised without a failed allocation";
    }
  });
}

TEST_F(LayerAllocationFailure, EachValueFactoryAnswersTheWholeValueOrRaises) {
  const uint8_t longBytes[64] = {1, 2, 3};
  const VarData text = AnsiValue("hello");
  const GutsPtr<IAnsiGuts> operations = AnsiOperations(text);
  const VarData table =
      SequenceValue({SequenceValue({AnsiValue("T"), AnsiValue("a")}),
                     SequenceValue({VarData::Missing(), CellValue(kCellKind, 1, 2, text)}),
                     SequenceValue({VarData::Missing(), SequenceValue({VarData::Double(1)})})});
  const struct {
    const char* what;
    std::function<VarData()> make;
  } cases[] = {
      {"AnsiValue, short", [] { return AnsiValue("short"); }},
      {"AnsiValue, long", [] { return AnsiValue(kLongText); }},
      {"WideValue, short", [] { return WideValue(kShortWide); }},
      {"WideValue, long", [] { return WideValue(kLongWide); }},
      {"BytesValue, long", [&] { return BytesValue(kRawKind, longBytes, sizeof longBytes); }},
      {"CellValue", [&] { return CellValue(kCellKind, 3, 4, text); }},
      {"AdoptAnsi", [&] { return AdoptAnsi(operations->Concat(kLongText)); }},
      {"Field, narrow", [] { return Field(kLongText).Value(); }},
      {"Field, wide", [] { return Field(kLongWide).Value(); }},
      {"SequenceValue",
       [&] {
         return SequenceValue({VarData::Double(1), text, VarData::Missing(), AnsiValue(kLongText),
                               SequenceValue({text}), VarData::Bool(true)});
       }},
      {"DeepCopy", [&] { return DeepCopy(table); }},
  };
  for (const auto& c : cases) {
    const VarData expected = c.make();
    ExpectWholeOrBadAlloc(c.what, c.make,
                          [&](const VarData& made) { return SameValue(made, expected); });
  }
}

// SIMapInsert raises std::bad_alloc across the library on every target but 32-bit Windows, where
// no exception leaves varok.dll and a failed insert ends the process.
bool InsertsMayFail() { return !(VRK_PLATFORM_WINDOWS && VRK_TARGET_32BIT); }

TEST_F(LayerAllocationFailure, BuildTableAnswersTheWholeTableOrRaises) {
  if (!InsertsMayFail()) GTEST_SKIP() << "a failed insert ends a 32-bit Windows process";
  const auto build = [] {
    return BuildTable("Point", {"x", "y", "label"},
                      {{1.5, 2, "origin"}, {3, missing, kLongText}, {}, {0, 0, "last"}});
  };
  const NamedValue expected = build();
  ExpectWholeOrBadAlloc("BuildTable", build, [&](const NamedValue& made) {
    return SameTable(made, expected, {"x", "y", "label"});
  });
}

// Each step of a builder either does all it says or leaves the table as it was, so the builder
// can go on: the same step again, now without a failure, gives the table a step without any
// failure gives.
TEST_F(LayerAllocationFailure, EachBuilderStepDoesAllItSaysOrChangesNothing) {
  if (!InsertsMayFail()) GTEST_SKIP() << "a failed insert ends a 32-bit Windows process";
  const auto prepared = [] {
    TableBuilder builder("Log", {"when", "what", "level"});
    builder.AddRow({"12:30", kLongText});
    return builder;
  };
  const Field row[] = {"12:31", missing, true};
  const struct {
    const char* what;
    void (*step)(TableBuilder& builder, const Field* row);
  } steps[] = {
      {"AddMember", [](TableBuilder& b, const Field*) { b.AddMember("extra"); }},
      {"AddRow", [](TableBuilder& b, const Field* r) { b.AddRow(r, 3); }},
      {"constructor",
       [](TableBuilder& b, const Field*) {
         b = TableBuilder("Other", {"a", "b", "c"});
       }},
  };
  const std::initializer_list<const char*> names = {"when", "what", "level", "extra",
                                                    "a",    "b",    "c"};
  for (const auto& s : steps) {
    TableBuilder expected = prepared();
    s.step(expected, row);
    const uint32_t wholeMembers = expected.MemberCount(), wholeRows = expected.RowCount();
    for (uint32_t point = 0;; ++point) {
      const int64_t live = vrk_testing_LiveBlocks();
      bool failed = false;
      {
        TableBuilder builder = prepared();
        const NamedValue before(DeepCopy(builder.Table().value), builder.Table().names);
        const uint32_t members = builder.MemberCount(), rows = builder.RowCount();
        FailingAllocations failing(point, varok_test::FailureMode::kOnlyThatOne);
        try {
          s.step(builder, row);
          failed = failing.End();
        } catch (const std::bad_alloc&) {
          failed = failing.End();
          EXPECT_TRUE(failed) << s.what;
          if (builder.MemberCount() == members && builder.RowCount() == rows) {
            EXPECT_TRUE(SameTable(builder.Table(), before, names))
                << s.what << ": changed although it raised, allocation " << point;
            s.step(builder, row);  // again, with nothing failing
          }
        }
        EXPECT_EQ(builder.MemberCount(), wholeMembers) << s.what << ", allocation " << point;
        EXPECT_EQ(builder.RowCount(), wholeRows) << s.what << ", allocation " << point;
        EXPECT_TRUE(SameTable(builder.Table(), expected.Table(), names))
            << s.what << ": not the whole table, allocation " << point;
      }
      EXPECT_EQ(vrk_testing_LiveBlocks(), live) << s.what << ": leaked, allocation " << point;
      if (!failed) break;
    }
  }
}

// RegisterFormat either registers the whole table or nothing (raising std::bad_alloc when the
// snapshot cannot be had, and keeping the registry as it was when the library cannot keep it):
// never a format with a row or member left out, nor one under the empty name.
TEST_F(LayerAllocationFailure, RegisterFormatRegistersTheWholeTableOrNothing) {
  const NamedValue format =
      BuildTable("Pair", {"a", "b"}, {{1, "x"}, {missing, true}, {kLongText}});
  const NamedValue fits = BuildTable("pair", {"b", "a"}, {{"y", 2}, {false}, {missing, "z"}});
  const NamedValue lastRowLacking = BuildTable("Pair", {"a", "b"}, {{1, "x"}, {0, true}});
  const NamedValue unnamed = BuildTable("", {"a", "b"}, {{1, "x"}, {missing, true}, {"z"}});
  SweepAllocationFailures("RegisterFormat", [&](FailingAllocations& failing) {
    bool raised = false;
    try {
      RegisterFormat(format, false);
    } catch (const std::bad_alloc&) {
      raised = true;
    }
    failing.End();
    const bool registered = Conforms("Pair", fits);
    EXPECT_TRUE(registered || failing.Failed()) << "point " << failing.Point();
    EXPECT_FALSE(registered && raised) << "point " << failing.Point();
    EXPECT_FALSE(Conforms("Pair", lastRowLacking)) << "a row left out, point " << failing.Point();
    EXPECT_FALSE(Conforms("", unnamed)) << "registered under \"\", point " << failing.Point();
    varok_test::EmptyRegistry();
  });
}

}  // namespace
}  // namespace varok
