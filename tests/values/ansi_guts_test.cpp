#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "frame/testing_hooks.h"
#include "support/allocation_failures.h"
#include "support/call_slot.h"
#include "support/held_guts.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "values/ansi_heads.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

using varok_test::CallSlot;
using varok_test::ExpectNullOnEachFailedAllocation;
using varok_test::Held;
using varok_test::RefCount;
using AnsiGutsTest = varok_test::LeakCheckTest;

Held<IVarDataAnsi> Ansi(const char* text) {
  IVarDataAnsi* guts = NewAnsiGuts(text);
  EXPECT_NE(guts, nullptr) << "NewAnsiGuts(\"" << text << "\")";
  return Held<IVarDataAnsi>(guts);
}

// The string operations of `guts`, as a reference of its own.
Held<IAnsiGuts> Ops(IVarDataAnsi* guts) {
  void* out = nullptr;
  EXPECT_EQ(guts->QueryInterface(IID_IAnsiGuts, &out), kS_OK);
  return Held<IAnsiGuts>(static_cast<IAnsiGuts*>(out));
}

int Sign(int32_t value) { return (value > 0) - (value < 0); }

// The longest text kept inside its object; longer ones follow the object in its block.
constexpr uint32_t kLongestShort = ShortAnsiHead::kLongest;

TEST_F(AnsiGutsTest, NewCopiesTheTextAndRecordsItsLength) {
  const std::string longText = "hello, world, " + std::string(100, '!');
  for (const std::string& original : {std::string("hello, world"), longText}) {
    int64_t live = vrk_testing_LiveBlocks();
    std::string text = original;
    IVarDataAnsi* guts = NewAnsiGuts(text.c_str());
    ASSERT_NE(guts, nullptr);
    text[0] = 'J';  // the object keeps its own copy
    EXPECT_EQ(guts->Text(), original);
    EXPECT_NE(guts->Text(), text.c_str());
    EXPECT_EQ(guts->Length(), original.size());
    EXPECT_EQ(RefCount(guts), 1u);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live + 1) << "the object and its text: one block";
    EXPECT_EQ(guts->Release(), 0u);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live) << "the last Release frees the object and its text";
  }
}

// Texts just short enough to live inside the object, whose last byte then tells the length, and
// just too long for it, made by every kind of building: each is exact, ends at its length,
// records its length, leaves the object's count alone (a text placed too early would overwrite
// it), and takes the one allocation of its object, which fails cleanly.
TEST_F(AnsiGutsTest, TextsAtTheEdgeOfTheShortRoomAreExact) {
  for (uint32_t length = kLongestShort - 1; length <= kLongestShort + 2; ++length) {
    const std::string text = std::string(length - 1, 'q') + 'Z';
    const std::string longer = text + "tail";
    Held<IVarDataAnsi> source = Ansi(longer.c_str());
    Held<IVarDataAnsi> shorter = Ansi(text.substr(0, length - 1).c_str());
    struct Case {
      const char* name;
      IAnsiGuts* (*make)(IAnsiGuts* longer, IAnsiGuts* shorter, uint32_t length);
      std::string expected;
    };
    const Case cases[] = {
        {"Left", [](IAnsiGuts* s, IAnsiGuts*, uint32_t n) { return s->Left(n); }, text},
        {"Mid", [](IAnsiGuts* s, IAnsiGuts*, uint32_t n) { return s->Mid(0, n); }, text},
        {"Right", [](IAnsiGuts* s, IAnsiGuts*, uint32_t n) { return s->Right(n); },
         longer.substr(longer.size() - length)},
        {"Concat", [](IAnsiGuts*, IAnsiGuts* s, uint32_t) { return s->Concat("Z"); }, text},
        {"ToLower",
         [](IAnsiGuts* s, IAnsiGuts*, uint32_t n) {
           return Held<IAnsiGuts>(s->Left(n))->ToLower();
         },
         std::string(length - 1, 'q') + 'z'},
        {"Capitalize",
         [](IAnsiGuts* s, IAnsiGuts*, uint32_t n) {
           return Held<IAnsiGuts>(s->Left(n))->Capitalize();
         },
         'Q' + std::string(length - 2, 'q') + 'z'},
    };
    const std::string at = " of length " + std::to_string(length);
    Held<IVarDataAnsi> made = Ansi(text.c_str());
    EXPECT_EQ(made->Text(), text) << "NewAnsiGuts" << at;
    EXPECT_EQ(made->Length(), length) << "NewAnsiGuts" << at;
    EXPECT_EQ(RefCount(made.get()), 1u) << "NewAnsiGuts" << at;
    ExpectNullOnEachFailedAllocation("NewAnsiGuts" + at, 1,
                                     [&] { return NewAnsiGuts(text.c_str()); });
    Held<IAnsiGuts> ops = Ops(source.get()), shorterOps = Ops(shorter.get());
    for (const Case& c : cases) {
      Held<IAnsiGuts> result(c.make(ops.get(), shorterOps.get(), length));
      ASSERT_NE(result, nullptr) << c.name << at;
      EXPECT_EQ(result->Text(), c.expected) << c.name << at;
      EXPECT_EQ(result->Length(), c.expected.size()) << c.name << at;
      EXPECT_EQ(RefCount(result.get()), 1u) << c.name << at;
      EXPECT_EQ(result->CompareExact(c.expected.c_str()), 0) << c.name << at;
      EXPECT_EQ(result->CompareExact((c.expected + '\x01').c_str()), -1)
          << c.name << at << ": the text ends at its length";
    }
    EXPECT_EQ(source->Text(), longer) << "the sources are left as they were" << at;
    EXPECT_EQ(RefCount(source.get()), 2u) << at << ": `source` and `ops` only";
  }
}

// Both interface pointers lead to one object: one count, one IUnknown identity.
TEST_F(AnsiGutsTest, QueryInterfaceGivesOneIdentityThroughBothPointers) {
  Held<IVarDataAnsi> value = Ansi("x");
  IVarDataAnsi* first = value.get();
  void* out = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IAnsiGuts, &out), kS_OK);
  IAnsiGuts* second = static_cast<IAnsiGuts*>(out);
  EXPECT_NE(static_cast<void*>(second), static_cast<void*>(first))
      << "the second base is a pointer of its own";
  EXPECT_EQ(RefCount(first), 2u);

  struct Case {
    const char* name;
    const GUID* iid;
    void* expected;
  };
  const Case cases[] = {
      {"IUnknown", &IID_IUnknown, first},
      {"IVarDataGuts", &IID_IVarDataGuts, first},
      {"IVarDataAnsi", &IID_IVarDataAnsi, first},
      {"IAnsiGuts", &IID_IAnsiGuts, second},
  };
  uint32_t count = 2;
  for (const Case& c : cases) {
    IUnknown* through[] = {first, second};
    for (IUnknown* pointer : through) {
      out = nullptr;
      EXPECT_EQ(pointer->QueryInterface(*c.iid, &out), kS_OK) << c.name;
      EXPECT_EQ(out, c.expected) << c.name
                                 << (pointer == first ? " through IVarDataAnsi"
                                                      : " through IAnsiGuts");
      ++count;
    }
  }
  EXPECT_EQ(RefCount(second), count) << "every successful query added one to the same count";

  const GUID* unknown[] = {&IID_IVarDataUnicode, &IID_IVarDataSequence, &IID_IVarDataRaw,
                           &IID_IVarDataCell};
  for (const GUID* iid : unknown) {
    out = first;
    EXPECT_EQ(second->QueryInterface(*iid, &out), kE_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(RefCount(first), count) << "failed queries leave the count alone";

  // AddRef and Release through either pointer move the same count.
  EXPECT_EQ(second->AddRef(), count + 1);
  EXPECT_EQ(first->Release(), count);
  while (count > 2) count = second->Release();
  EXPECT_EQ(second->Release(), 1u);
}

TEST_F(AnsiGutsTest, ReadsWordsThenNumbersThenTimes) {
  struct Case {
    const char* text;
    bool asBool;
    double asDouble;
  };
  // clang-format off
  const Case cases[] = {
      {"yes", true, 1.0},         {"YES", true, 1.0},     {"no", false, 0.0},
      {"y", true, 1.0},           {"nil", false, 0.0},    {"1.5", true, 1.5},
      {"12", true, 12.0},         {"0.0", false, 0.0},    {"-2", true, -2.0},
      {" 7", true, 7.0},          {"0x10", true, 16.0},   {"12/31/1999", true, 36525.0},
      {"12:00:00", true, 0.5},    {"hello", false, 0.0},  {"", false, 0.0},
      {"yes ", false, 0.0},       {"1,5", false, 0.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    Held<IVarDataAnsi> guts = Ansi(c.text);
    EXPECT_EQ(guts->ToBool(), c.asBool) << '"' << c.text << '"';
    EXPECT_EQ(guts->ToDouble(), c.asDouble) << '"' << c.text << '"';
  }
}

// A number that overflows to infinity is true; one whose exponent then takes it to infinity
// times zero reads as a NaN, which is never true.
TEST_F(AnsiGutsTest, ANumberThatReadsAsNaNIsFalse) {
  const std::string infinite = "1" + std::string(400, '0');
  const struct {
    std::string text;
    bool asBool;
    bool isNaN;
  } cases[] = {
      {infinite, true, false},
      {"-" + infinite, true, false},
      {infinite + "e-512", false, true},
      {"-" + infinite + "e-512", false, true},
  };
  for (const auto& c : cases) {
    Held<IVarDataAnsi> guts = Ansi(c.text.c_str());
    const double value = guts->ToDouble();
    EXPECT_EQ(std::isnan(value), c.isNaN) << c.text.size() << " characters read as " << value;
    EXPECT_EQ(guts->ToBool(), c.asBool) << c.text.size() << " characters read as " << value;
  }
}

// Beyond ASCII the case-insensitive order is the run-time library's, in its locale.
constexpr int kRunTimeOrder = 2;

// Every comparison of the class, on one table: the case-insensitive ones (Compare through the
// value code, both CompareNoCase forms) agree in sign; both CompareExact forms answer -1/0/1.
TEST_F(AnsiGutsTest, ComparesWithAndWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int noCase;
    int exact;
  };
  // clang-format off
  const Case cases[] = {
      {"ABC", "abc", 0, -1},   // 'A' 0x41 is below 'a' 0x61
      {"abc", "abc", 0, 0},    {"", "", 0, 0},
      {"ab", "abc", -1, -1},   // a proper prefix orders first
      {"abc", "ab", 1, 1},     {"b", "abc", 1, 1},
      {"_", "a", -1, -1},      // '_' 0x5F is below 'a'
      {"_", "A", -1, 1},       // letters fold to lower case, not upper
      {"\xE9", "a", kRunTimeOrder, 1},  // bytes are unsigned
      {"a", "\xE9", kRunTimeOrder, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    Held<IVarDataAnsi> a = Ansi(c.a), b = Ansi(c.b);
    Held<IAnsiGuts> opsA = Ops(a.get()), opsB = Ops(b.get());
    std::string row = std::string("\"") + c.a + "\" with \"" + c.b + '"';
    int noCase = Sign(a->Compare(b.get()));
    if (c.noCase != kRunTimeOrder) {
      EXPECT_EQ(noCase, c.noCase) << "Compare of " << row;
    }
    EXPECT_EQ(Sign(opsA->CompareNoCase(c.b)), noCase) << "CompareNoCase(text) of " << row;
    EXPECT_EQ(Sign(opsA->CompareNoCase(opsB.get())), noCase) << "CompareNoCase(guts) of " << row;
    EXPECT_EQ(opsA->CompareExact(c.b), c.exact) << "CompareExact(text) of " << row;
    EXPECT_EQ(opsA->CompareExact(opsB.get()), c.exact) << "CompareExact(guts) of " << row;
  }
}

TEST_F(AnsiGutsTest, ValuesWithTextsDifferingInCaseCompareEqual) {
  Held<IVarDataAnsi> upper = Ansi("ABC"), lower = Ansi("abc"), other = Ansi("abd");
  upper->AddRef();
  lower->AddRef();
  other->AddRef();
  VarData a = VarData::Adopt(KindAnsi, upper.get());
  VarData b = VarData::Adopt(KindAnsi, lower.get());
  VarData c = VarData::Adopt(KindAnsi, other.get());
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_LT(b.Compare(c), 0);
}

TEST_F(AnsiGutsTest, ComparisonsReadNullArgumentsAsTheEmptyText) {
  Held<IVarDataAnsi> empty = Ansi(""), a = Ansi("a");
  Held<IAnsiGuts> opsEmpty = Ops(empty.get()), opsA = Ops(a.get());
  const char* nullText = nullptr;
  IAnsiGuts* nullGuts = nullptr;
  EXPECT_EQ(opsEmpty->CompareNoCase(nullText), 0);
  EXPECT_EQ(opsEmpty->CompareNoCase(nullGuts), 0);
  EXPECT_EQ(opsEmpty->CompareExact(nullText), 0);
  EXPECT_EQ(opsEmpty->CompareExact(nullGuts), 0);
  EXPECT_GT(opsA->CompareNoCase(nullText), 0);
  EXPECT_GT(opsA->CompareNoCase(nullGuts), 0);
  EXPECT_EQ(opsA->CompareExact(nullText), 1);
  EXPECT_EQ(opsA->CompareExact(nullGuts), 1);
}

// One building operation applied to a source string.
struct Building {
  const char* name;
  const char* source;
  IAnsiGuts* (*apply)(IAnsiGuts* source);
  const char* expected;
};

// The guts argument of Concat: a fresh "cd", released once the result is built.
IAnsiGuts* ConcatGuts(IAnsiGuts* s) {
  Held<IVarDataAnsi> tail = Ansi("cd");
  return s->Concat(Ops(tail.get()).get());
}

// clang-format off
const Building kBuildings[] = {
    {"ToLower", "AbC 1_z", [](IAnsiGuts* s) { return s->ToLower(); }, "abc 1_z"},
    {"ToUpper", "AbC 1_z", [](IAnsiGuts* s) { return s->ToUpper(); }, "ABC 1_Z"},
    {"ToLower of empty", "", [](IAnsiGuts* s) { return s->ToLower(); }, ""},
    {"Concat(text)", "ab", [](IAnsiGuts* s) { return s->Concat("cd"); }, "abcd"},
    {"Concat(guts)", "ab", &ConcatGuts, "abcd"},
    {"Concat(itself)", "ab", [](IAnsiGuts* s) { return s->Concat(s); }, "abab"},
    {"Concat(empty)", "ab", [](IAnsiGuts* s) { return s->Concat(""); }, "ab"},
    {"Concat(null text)", "ab", [](IAnsiGuts* s) { return s->Concat(static_cast<const char*>(nullptr)); }, "ab"},
    {"Concat(null guts)", "ab", [](IAnsiGuts* s) { return s->Concat(static_cast<IAnsiGuts*>(nullptr)); }, "ab"},
    {"Left(0)", "abcd", [](IAnsiGuts* s) { return s->Left(0); }, ""},
    {"Left(2)", "abcd", [](IAnsiGuts* s) { return s->Left(2); }, "ab"},
    {"Left(length)", "abcd", [](IAnsiGuts* s) { return s->Left(4); }, "abcd"},
    {"Left(beyond)", "abcd", [](IAnsiGuts* s) { return s->Left(5); }, "abcd"},
    {"Left(max)", "abcd", [](IAnsiGuts* s) { return s->Left(UINT32_MAX); }, "abcd"},
    {"Right(0)", "abcd", [](IAnsiGuts* s) { return s->Right(0); }, ""},
    {"Right(2)", "abcd", [](IAnsiGuts* s) { return s->Right(2); }, "cd"},
    {"Right(beyond)", "abcd", [](IAnsiGuts* s) { return s->Right(9); }, "abcd"},
    {"Mid(1, 2)", "abcd", [](IAnsiGuts* s) { return s->Mid(1, 2); }, "bc"},
    {"Mid(0, length)", "abcd", [](IAnsiGuts* s) { return s->Mid(0, 4); }, "abcd"},
    {"Mid(2, 0)", "abcd", [](IAnsiGuts* s) { return s->Mid(2, 0); }, ""},
    {"Mid(past the end)", "abcd", [](IAnsiGuts* s) { return s->Mid(2, 9); }, "cd"},
    {"Mid(count max)", "abcd", [](IAnsiGuts* s) { return s->Mid(1, UINT32_MAX); }, "bcd"},
    {"Mid(start at length)", "abcd", [](IAnsiGuts* s) { return s->Mid(4, 1); }, ""},
    {"Mid(start beyond)", "abcd", [](IAnsiGuts* s) { return s->Mid(9, 1); }, ""},
    {"Mid(both max)", "abcd", [](IAnsiGuts* s) { return s->Mid(UINT32_MAX, UINT32_MAX); }, ""},
    {"Capitalize", "hELLO wORLD", [](IAnsiGuts* s) { return s->Capitalize(); }, "Hello World"},
    {"Capitalize apostrophe", "o'neil", [](IAnsiGuts* s) { return s->Capitalize(); }, "O'Neil"},
    {"Capitalize hyphen", "x-ray", [](IAnsiGuts* s) { return s->Capitalize(); }, "X-Ray"},
    {"Capitalize digit first", "2nd PLACE", [](IAnsiGuts* s) { return s->Capitalize(); }, "2nd Place"},
    {"Capitalize digit inside", "a1b", [](IAnsiGuts* s) { return s->Capitalize(); }, "A1B"},
    {"Capitalize blank first", " hELLO", [](IAnsiGuts* s) { return s->Capitalize(); }, " hello"},
    {"Capitalize empty", "", [](IAnsiGuts* s) { return s->Capitalize(); }, ""},
};
// clang-format on

// Each result is a new object with count 1, answered as its IAnsiGuts pointer, whose recorded
// length is its text's; the source is left as it was.
TEST_F(AnsiGutsTest, BuildingOperationsAnswerNewStrings) {
  for (const Building& b : kBuildings) {
    Held<IVarDataAnsi> source = Ansi(b.source);
    Held<IAnsiGuts> ops = Ops(source.get());
    Held<IAnsiGuts> result(b.apply(ops.get()));
    ASSERT_NE(result, nullptr) << b.name;
    EXPECT_STREQ(result->Text(), b.expected) << b.name;
    EXPECT_EQ(result->Length(), std::strlen(b.expected)) << b.name;
    EXPECT_EQ(RefCount(result.get()), 1u) << b.name;
    void* asOps = nullptr;
    ASSERT_EQ(result->QueryInterface(IID_IAnsiGuts, &asOps), kS_OK) << b.name;
    EXPECT_EQ(asOps, result.get()) << b.name << " answers the IAnsiGuts pointer";
    result->Release();
    EXPECT_NE(result->Text(), source->Text()) << b.name;
    EXPECT_STREQ(source->Text(), b.source) << b.name << " leaves its source alone";
    EXPECT_EQ(RefCount(source.get()), 2u) << b.name << " keeps no reference to its source";
  }
}

TEST_F(AnsiGutsTest, ConcatResultsChain) {
  Held<IVarDataAnsi> ab = Ansi("ab");
  Held<IAnsiGuts> abcd(Ops(ab.get())->Concat("cd"));
  ASSERT_NE(abcd, nullptr);
  EXPECT_EQ(abcd->Length(), 4u);
  Held<IAnsiGuts> abcdef(abcd->Concat("ef"));
  ASSERT_NE(abcdef, nullptr);
  EXPECT_STREQ(abcdef->Text(), "abcdef");
  EXPECT_EQ(abcdef->Length(), 6u);
}

// A building operation allocates the new object's one block, which holds its text (another
// allocation would be a second copy of the text); failing it answers null and leaves nothing
// behind.
TEST_F(AnsiGutsTest, BuildingOperationsAllocateOnlyWhatTheyKeepAndSurviveFailures) {
  for (const Building& b : kBuildings) {
    if (b.apply == &ConcatGuts) continue;  // allocates its own argument
    Held<IVarDataAnsi> source = Ansi(b.source);
    Held<IAnsiGuts> ops = Ops(source.get());
    ExpectNullOnEachFailedAllocation(b.name, 1, [&] { return b.apply(ops.get()); });
  }
}

TEST_F(AnsiGutsTest, NewAnswersNullWhenMemoryRunsOut) {
  const std::string longText(kLongestShort + 8, 'x');
  ExpectNullOnEachFailedAllocation("NewAnsiGuts", 1, [] { return NewAnsiGuts("abc"); });
  ExpectNullOnEachFailedAllocation("NewAnsiGuts of a long text", 1,
                                   [&] { return NewAnsiGuts(longText.c_str()); });
}

// A text kept inside its object and one after it are strings of one kind: they compare, in
// either order and by every comparison, and join, each reading the other's text as its own.
TEST_F(AnsiGutsTest, ShortAndLongTextsCompareAndJoinEachOther) {
  const std::string filled(kLongestShort, 'm'), longer = std::string(kLongestShort + 1, 'M');
  struct Case {
    std::string shortText, longText;
    int noCase;  // of the short text with the long one
    int exact;
  };
  const Case cases[] = {
      {"b", std::string(100, 'a'), 1, 1},
      {"", std::string(40, 'a'), -1, -1},
      {filled, longer, -1, 1},  // a proper prefix but for case: first without case, after with it
      {filled.substr(1), filled + "mm", -1, -1},
  };
  for (const Case& c : cases) {
    const std::string row = std::to_string(c.shortText.size()) + " with " +
                            std::to_string(c.longText.size()) + " characters";
    ASSERT_LE(c.shortText.size(), kLongestShort) << row;
    ASSERT_GT(c.longText.size(), kLongestShort) << row;
    Held<IVarDataAnsi> a = Ansi(c.shortText.c_str()), b = Ansi(c.longText.c_str());
    Held<IAnsiGuts> opsA = Ops(a.get()), opsB = Ops(b.get());
    EXPECT_EQ(Sign(a->Compare(b.get())), c.noCase) << "Compare of " << row;
    EXPECT_EQ(Sign(b->Compare(a.get())), -c.noCase) << "Compare of " << row << ", reversed";
    EXPECT_EQ(Sign(opsA->CompareNoCase(opsB.get())), c.noCase) << "CompareNoCase of " << row;
    EXPECT_EQ(opsA->CompareExact(opsB.get()), c.exact) << "CompareExact of " << row;
    EXPECT_EQ(opsB->CompareExact(opsA.get()), -c.exact) << "CompareExact of " << row;
    Held<IAnsiGuts> joined(opsA->Concat(opsB.get())), reversed(opsB->Concat(opsA.get()));
    ASSERT_TRUE(joined && reversed) << row;
    EXPECT_EQ(joined->Text(), c.shortText + c.longText) << row;
    EXPECT_EQ(reversed->Text(), c.longText + c.shortText) << row;
    EXPECT_EQ(reversed->Length(), c.longText.size() + c.shortText.size()) << row;
  }
}

TEST_F(AnsiGutsTest, NewReadsANullTextAsTheEmptyText) {
  Held<IVarDataAnsi> guts(NewAnsiGuts(nullptr));
  ASSERT_NE(guts, nullptr);
  EXPECT_STREQ(guts->Text(), "");
  EXPECT_EQ(guts->Length(), 0u);
}

// A new string answered by an IAnsiGuts slot, read and released.
std::string TakeText(IAnsiGuts* made) {
  Held<IAnsiGuts> held(made);
  return made ? std::string(made->Text()) : std::string("(null)");
}

// The slots of IAnsiGuts, by number: separately built modules call them by position only.
TEST_F(AnsiGutsTest, IAnsiGutsSlotsKeepTheirOrder) {
  Held<IVarDataAnsi> value = Ansi("aBc"), other = Ansi("abd");
  Held<IAnsiGuts> ops = Ops(value.get()), otherOps = Ops(other.get());
  void* self = ops.get();
  EXPECT_STREQ(CallSlot<const char*>(self, 3), "aBc");
  EXPECT_EQ(CallSlot<uint32_t>(self, 4), 3u);
  EXPECT_EQ(CallSlot<int32_t>(self, 5, "ABC"), 0);
  EXPECT_LT(CallSlot<int32_t>(self, 6, otherOps.get()), 0);
  EXPECT_EQ(CallSlot<int32_t>(self, 7, "abc"), -1);
  EXPECT_EQ(CallSlot<int32_t>(self, 8, ops.get()), 0);
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 9)), "abc");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 10)), "ABC");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 11, "x")), "aBcx");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 12, otherOps.get())), "aBcabd");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 13, 1u)), "a");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 14, 1u)), "c");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 15, 1u, 1u)), "B");
  EXPECT_EQ(TakeText(CallSlot<IAnsiGuts*>(self, 16)), "Abc");
  // IVarDataAnsi: ToBool, ToDouble, Compare, then Text and Length behind the common six.
  void* first = value.get();
  EXPECT_EQ(CallSlot<int32_t>(first, 5, static_cast<IVarDataGuts*>(other.get())),
            ops->CompareNoCase("abd"));
  EXPECT_STREQ(CallSlot<const char*>(first, 6), "aBc");
  EXPECT_EQ(CallSlot<uint32_t>(first, 7), 3u);
}

}  // namespace
}  // namespace varok
