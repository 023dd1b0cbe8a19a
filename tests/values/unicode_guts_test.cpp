#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/testing_hooks.h"
#include "support/allocation_failures.h"
#include "support/held_guts.h"
#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

using varok_test::ExpectNullOnEachFailedAllocation;
using varok_test::Held;
using varok_test::RefCount;
using UnicodeGutsTest = varok_test::LeakCheckTest;

using WideText = std::basic_string<WideChar>;

// UTF-16 literals are char16_t everywhere; WideChar is wchar_t on Windows.
WideText Wide(const char16_t* text) {
  WideText wide;
  for (; *text; ++text) wide.push_back(static_cast<WideChar>(*text));
  return wide;
}

Held<IVarDataUnicode> Unicode(const char16_t* text) {
  IVarDataUnicode* guts = NewUnicodeGuts(Wide(text).c_str());
  EXPECT_NE(guts, nullptr);
  return Held<IVarDataUnicode>(guts);
}

// The text for failure messages: ASCII as it is, other code units as \uXXXX.
std::string Printable(const char16_t* text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "u\"";
  for (; *text; ++text) {
    if (*text >= 0x20 && *text < 0x7F) {
      out += static_cast<char>(*text);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(*text >> shift) & 0xF];
    }
  }
  return out + '"';
}

int Sign(int32_t value) { return (value > 0) - (value < 0); }

TEST_F(UnicodeGutsTest, NewCopiesTheTextAndCountsCodeUnits) {
  struct Case {
    const char16_t* text;
    uint32_t length;
  };
  const Case cases[] = {
      {u"", 0},
      {u"abc", 3},
      {u"\u00e9t\u00e9", 3},
      {u"a\U0001F600b", 4},  // outside the basic plane: two surrogate code units
  };
  for (const Case& c : cases) {
    int64_t live = vrk_testing_LiveBlocks();
    WideText text = Wide(c.text);
    IVarDataUnicode* guts = NewUnicodeGuts(text.c_str());
    ASSERT_NE(guts, nullptr);
    text.assign(text.size(), WideChar('x'));  // the object keeps its own copy
    EXPECT_EQ(WideText(guts->Text()), Wide(c.text)) << Printable(c.text);
    EXPECT_EQ(guts->Length(), c.length) << Printable(c.text);
    EXPECT_EQ(RefCount(guts), 1u);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live + 1) << "the object and its text: one block";
    EXPECT_EQ(guts->Release(), 0u);
    EXPECT_EQ(vrk_testing_LiveBlocks(), live) << "the last Release frees the object and its text";
  }
}

TEST_F(UnicodeGutsTest, QueryInterfaceAnswersItsOwnIdsWithTheOnePointer) {
  Held<IVarDataUnicode> guts = Unicode(u"x");
  const GUID* known[] = {&IID_IUnknown, &IID_IVarDataGuts, &IID_IVarDataUnicode};
  for (const GUID* iid : known) {
    void* out = nullptr;
    EXPECT_EQ(guts->QueryInterface(*iid, &out), kS_OK);
    EXPECT_EQ(out, guts.get());
    EXPECT_EQ(RefCount(guts.get()), 2u);
    guts->Release();
  }
  const GUID* unknown[] = {&IID_IVarDataAnsi, &IID_IAnsiGuts, &IID_IVarDataSequence,
                           &IID_IVarDataRaw};
  for (const GUID* iid : unknown) {
    void* out = guts.get();
    EXPECT_EQ(guts->QueryInterface(*iid, &out), kE_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(RefCount(guts.get()), 1u);
}

TEST_F(UnicodeGutsTest, ReadsWordsThenNumbersThenTimes) {
  struct Case {
    const char16_t* text;
    bool asBool;
    double asDouble;
  };
  // clang-format off
  const Case cases[] = {
      {u"on", true, 1.0},        {u"Off", false, 0.0},         {u"no", false, 0.0},
      {u"0x10", true, 16.0},     {u"1.5", true, 1.5},          {u"0", false, 0.0},
      {u"12/31/1999", true, 36525.0},                          {u"12:00:00", true, 0.5},
      {u"", false, 0.0},         {u"hello", false, 0.0},       {u"\u00e9", false, 0.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    Held<IVarDataUnicode> guts = Unicode(c.text);
    EXPECT_EQ(guts->ToBool(), c.asBool) << Printable(c.text);
    EXPECT_EQ(guts->ToDouble(), c.asDouble) << Printable(c.text);
  }
}

// A number that overflows to infinity is true; one whose exponent then takes it to infinity
// times zero reads as a NaN, which is never true. The texts are longer than any narrow buffer
// of a fixed size: they are read whole.
TEST_F(UnicodeGutsTest, ANumberThatReadsAsNaNIsFalse) {
  const std::u16string infinite = u"1" + std::u16string(400, u'0');
  const struct {
    std::u16string text;
    bool asBool;
    bool isNaN;
  } cases[] = {
      {infinite, true, false},
      {u"-" + infinite, true, false},
      {infinite + u"e-512", false, true},
      {u"-" + infinite + u"e-512", false, true},
  };
  for (const auto& c : cases) {
    Held<IVarDataUnicode> guts = Unicode(c.text.c_str());
    const double value = guts->ToDouble();
    EXPECT_EQ(std::isnan(value), c.isNaN) << c.text.size() << " units read as " << value;
    EXPECT_EQ(guts->ToBool(), c.asBool) << c.text.size() << " units read as " << value;
  }
}

TEST_F(UnicodeGutsTest, ComparesWithoutCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  // clang-format off
  const Case cases[] = {
      {u"Yes", u"YES", 0}, {u"", u"", 0},   {u"ab", u"abc", -1}, {u"b", u"abc", 1},
      {u"_", u"a", -1},    {u"_", u"A", -1},  // letters fold to lower case
  };
  // clang-format on
  for (const Case& c : cases) {
    Held<IVarDataUnicode> a = Unicode(c.a), b = Unicode(c.b);
    a->AddRef();
    b->AddRef();
    VarData x = VarData::Adopt(KindUnicode, a.get());
    VarData y = VarData::Adopt(KindUnicode, b.get());
    EXPECT_EQ(Sign(a->Compare(b.get())), c.sign) << Printable(c.a) << " with " << Printable(c.b);
    EXPECT_EQ(Sign(x.Compare(y)), c.sign)
        << "as values: " << Printable(c.a) << " with " << Printable(c.b);
  }
}

// The text lies right behind the object's fields, in its one block, whatever its length (one
// text of each length ending in a surrogate pair): each is exact, ends at its length, and leaves
// the object's count and length alone (a text placed too early would overwrite them); the one
// allocation made fails cleanly.
TEST_F(UnicodeGutsTest, TextsOfAnyLengthAreCopiedIntoTheObjectsOneBlock) {
  for (uint32_t length : {2u, 3u, 7u, 8u, 15u, 16u, 36u, 100u, 3000u}) {
    WideText plain(length, WideChar(0x00E9));
    WideText paired(length - 2, WideChar('w'));
    paired += Wide(u"\U0001F600");
    for (const WideText& text : {plain, paired}) {
      Held<IVarDataUnicode> guts(NewUnicodeGuts(text.c_str()));
      ASSERT_NE(guts, nullptr) << "length " << length;
      EXPECT_EQ(WideText(guts->Text()), text) << "length " << length;
      EXPECT_EQ(guts->Length(), length);
      EXPECT_EQ(guts->Text()[length], WideChar(0)) << "length " << length;
      EXPECT_EQ(RefCount(guts.get()), 1u) << "length " << length;
      Held<IVarDataUnicode> same(NewUnicodeGuts(text.c_str()));
      EXPECT_EQ(guts->Compare(same.get()), 0) << "length " << length;
    }
    ExpectNullOnEachFailedAllocation("NewUnicodeGuts of length " + std::to_string(length), 1,
                                     [&] { return NewUnicodeGuts(plain.c_str()); });
  }
}

TEST_F(UnicodeGutsTest, NewReadsANullTextAsTheEmptyText) {
  Held<IVarDataUnicode> guts(NewUnicodeGuts(nullptr));
  ASSERT_NE(guts, nullptr);
  EXPECT_EQ(guts->Text()[0], WideChar(0));
  EXPECT_EQ(guts->Length(), 0u);
}

}  // namespace
}  // namespace varok
