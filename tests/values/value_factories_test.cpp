// The value factories: each value holds the one reference the library handed out, reads as what
// it was made from, and a failed allocation raises std::bad_alloc in the caller.
#include "varok/value_factories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "frame/testing_hooks.h"
#include "support/ref_count_probe.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using varok_test::RefCount;

constexpr uint16_t kRawKind = GutsFlag | 8;
constexpr uint16_t kCellKind = GutsFlag | 9;
// The out-of-memory table stores lambdas as plain function pointers, which only lambdas without
// captures convert to. Their inputs therefore need to live at namespace scope, as the kinds, this
// text and the byte do.
constexpr WideChar kWideX[] = {'x', 0};
constexpr uint8_t kByte = 7;

TEST(ValueFactories, EachValueOwnsTheOneReferenceOfItsNewGuts) {
  const uint8_t bytes[] = {1, 2, 0, 3};
  const VarData held = VarData::Double(2.5);
  const WideChar wide[] = {'1', '.', '5', 0};
  // The number column follows from the contents: "0x10" is read as hexadecimal, 16. Plain bytes
  // have no number and give 0. The cell answers with its held value, 2.5, and the sequence with
  // its first element, 4, not with the text after it.
  const struct {
    const char* what;
    VarData value;
    uint16_t kind;
    double number;
  } cases[] = {
      {"narrow text", AnsiValue("0x10"), KindAnsi, 16.0},
      {"wide text", WideValue(wide), KindUnicode, 1.5},
      {"bytes", BytesValue(kRawKind, bytes, sizeof bytes), kRawKind, 0.0},
      {"cell", CellValue(kCellKind, 65537, -1, held), kCellKind, 2.5},
      {"sequence", SequenceValue({VarData::Double(4), AnsiValue("x")}), KindSequence, 4.0},
  };
  // Iterating by reference matters: a copied row would copy its VarData too and raise the count
  // checked below to 2.
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.Kind(), c.kind) << c.what;
    ASSERT_NE(c.value.Guts(), nullptr) << c.what;
    EXPECT_EQ(RefCount(c.value.Guts()), 1u) << c.what;
    EXPECT_EQ(c.value.ToDouble(), c.number) << c.what;
  }
}

TEST(ValueFactories, ContentsAreCopiedInOrder) {
  // The zero in the middle shows that the given length decides how much is stored, not a
  // terminator.
  const uint8_t bytes[] = {1, 2, 0, 3};
  // The value is a temporary that ends with this statement, so the handle's own reference keeps
  // the guts alive while `stored` is read.
  const GutsPtr<IVarDataRaw> raw = GutsOf<IVarDataRaw>(BytesValue(kRawKind, bytes, 4));
  const uint8_t* stored = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(raw && raw->GetBytes(&stored, &length));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::memcmp(stored, bytes, 4), 0);

  const GutsPtr<IVarDataCell> cell =
      GutsOf<IVarDataCell>(CellValue(kCellKind, 65537, -1, VarData::Bool(true)));
  // The cell keeps the low 16 bits of each coordinate: 65537 is 0x10001 and becomes 1, and -1
  // becomes 0xFFFF.
  uint16_t a = 0, b = 0;
  VarData inside;
  ASSERT_TRUE(cell);
  cell->GetCell(&a, &b, &inside);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 0xFFFFu);
  EXPECT_EQ(inside.Kind(), KindBool);

  const VarData text = AnsiValue("shared");
  const VarData sequence = SequenceValue({VarData::Missing(), text, VarData::Missing()});
  EXPECT_EQ(ValueSize(sequence), 2u) << "a missing element at the end is not stored";
  EXPECT_EQ(Item(sequence, 0).Kind(), KindMissing);
  EXPECT_EQ(RefCount(text.Guts()), 2u) << "the sequence holds a copy of the text";
  EXPECT_EQ(ValueSize(SequenceValue()), 0u);
}

TEST(ValueFactories, AStringOperationsResultBecomesAValueWithoutACountLeft) {
  const VarData hello = AnsiValue("hELLO wORLD");
  const GutsPtr<IAnsiGuts> operations = AnsiOperations(hello);
  ASSERT_TRUE(operations);
  EXPECT_EQ(RefCount(hello.Guts()), 2u) << "the handle's reference";
  const VarData title = AdoptAnsi(operations->Capitalize());
  ASSERT_EQ(title.Kind(), KindAnsi);
  EXPECT_EQ(RefCount(title.Guts()), 1u) << "the operation's reference passed to the value";
  const char* text = nullptr;
  ASSERT_TRUE(AnsiText(title, &text));
  EXPECT_STREQ(text, "Hello World");
  // The adopted value ends with this statement, so its text is copied into a std::string within
  // the same expression.
  EXPECT_EQ(AnsiText(AdoptAnsi(operations->Left(5)), &text) ? std::string(text) : "", "hELLO");
}

TEST(ValueFactories, ViewsOfTheWrongKindAreEmpty) {
  const VarData number = VarData::Double(1);
  const VarData sequence = SequenceValue();
  const VarData text = AnsiValue("a");
  EXPECT_FALSE(AnsiOperations(number));
  EXPECT_FALSE(AnsiOperations(sequence));
  EXPECT_FALSE(AsSequence(text));
  // The kind matches here, but without guts there is nothing to view, so the handle is empty as
  // well.
  EXPECT_FALSE(AsSequence(VarData::Adopt(KindSequence, nullptr)));
  EXPECT_FALSE(GutsOf<IVarDataCell>(sequence));
  EXPECT_TRUE(AsSequence(sequence));
  EXPECT_EQ(RefCount(sequence.Guts()), 1u) << "every view gave its reference back";
}

TEST(ValueFactories, RunningOutOfMemoryRaisesBadAllocAndLeavesNothing) {
  // Taken before anything is made, so that each failed factory can be held to the same number of
  // live blocks.
  const int64_t live = vrk_testing_LiveBlocks();
  const struct {
    const char* what;
    VarData (*make)();
  } cases[] = {
      {"AnsiValue", [] { return AnsiValue("x"); }},
      {"WideValue", [] { return WideValue(kWideX); }},
      {"BytesValue", [] { return BytesValue(kRawKind, &kByte, 1); }},
      {"CellValue", [] { return CellValue(kCellKind, 0, 0, VarData::Double(1)); }},
      {"SequenceValue", [] { return SequenceValue(); }},
  };
  for (const auto& c : cases) {
    vrk_testing_FailAllocations(0, 1000);
    EXPECT_THROW(c.make(), std::bad_alloc) << c.what;
    vrk_testing_FailAllocations(0, 0);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live) << c.what;
  }
  // Made while allocations still succeed, so that ToUpper's own result is the allocation that
  // fails.
  const GutsPtr<IAnsiGuts> operations = AnsiOperations(AnsiValue("abc"));
  vrk_testing_FailAllocations(0, 1000);
  EXPECT_THROW(AdoptAnsi(operations->ToUpper()), std::bad_alloc);
  vrk_testing_FailAllocations(0, 0);
}

}  // namespace
}  // namespace varok
