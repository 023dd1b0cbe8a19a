/*
 * Checks AString from two sides: how texts share, reuse and release their buffers, and how they
 * compare without regard to letter case. The buffer cases look beneath the text, at packed fields,
 * share counts, buffer addresses and the number of live blocks, so a wrong copy or release shows
 * even when the characters are right. Some of them arm allocation failures, a state outside the
 * object that has to be cleared before the next step. The comparison cases work through tables of
 * pairs, then set the fast comparisons against a plain byte-by-byte model on random texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hand_made_text.h"
#include "strings/key_prefix.h"
#include "support/leak_check.h"
#include "varok/astring.h"

namespace varok {
namespace {

using varok_test::HandMadeText;
using varok_test::HasBuffer;
using varok_test::ShareCountOf;

using AStringTest = varok_test::LeakCheckTest;

// The fields lie where every module's copy of the inline code expects them: the allocator byte
// right after the vptr, then chars, length and capacity, byte-packed (4, 5, 9 and 13 on 32-bit
// targets), and copy construction keeps the allocator byte.
TEST_F(AStringTest, FieldsLieAtTheirPackedOffsets) {
  using varok_test::ReadField;
  using varok_test::WriteField;
  // The vptr fills the first sizeof(void*) bytes, so the char pointer starts one byte past a
  // pointer boundary and is misaligned. That is why the fields are read through helpers that take
  // a byte offset.
  constexpr size_t kAllocatorOffset = sizeof(void*);
  // Capacity must be the last four bytes of the object: any tail padding would make
  // sizeof(AString) larger and break this.
  static_assert(varok_test::kCharsOffset == kAllocatorOffset + 1 &&
                    varok_test::kCapacityOffset + 4 == sizeof(AString),
                "the helpers' offsets cover the object");
  if (sizeof(void*) == 4) {
    EXPECT_EQ(varok_test::kCapacityOffset, 13u);
  }
  AString text("abc");
  EXPECT_EQ(ReadField<const char*>(text, varok_test::kCharsOffset), text.CStr());
  EXPECT_EQ(ReadField<uint32_t>(text, varok_test::kLengthOffset), 3u);
  EXPECT_EQ(ReadField<uint32_t>(text, varok_test::kCapacityOffset), text.Capacity());
  EXPECT_EQ(ReadField<uint8_t>(text, kAllocatorOffset), 0u);
  // A text built from a literal has 0 here, so only a different value can show that the copy takes
  // the byte over instead of starting afresh.
  WriteField<uint8_t>(text, kAllocatorOffset, 7);
  const AString copy(text);
  EXPECT_EQ(ReadField<uint8_t>(copy, kAllocatorOffset), 7u);
  EXPECT_STREQ(copy.CStr(), "abc");
}

TEST_F(AStringTest, CopiesShareAWholeTextAndTheLastHolderFreesIt) {
  // The optionals let the test end each holder's life at a chosen point, the original before its
  // copy.
  std::optional<AString> original(std::in_place, "hello");
  // This number already includes the original's buffer, which is why the last check expects one
  // block less.
  const int64_t withOne = vrk_testing_LiveBlocks();
  std::optional<AString> copy(std::in_place, *original);

  EXPECT_EQ(vrk_testing_LiveBlocks(), withOne) << "a copy of a whole text allocates nothing";
  EXPECT_EQ(copy->CStr(), original->CStr());
  EXPECT_EQ(copy->Length(), 5u);
  EXPECT_EQ(copy->Capacity(), original->Capacity());
  // The count holds the holders beyond the first: 1 for two holders, 0 for a sole one.
  EXPECT_EQ(ShareCountOf(*original), 1);

  original.reset();
  EXPECT_EQ(ShareCountOf(*copy), 0);
  EXPECT_STREQ(copy->CStr(), "hello");
  copy.reset();
  EXPECT_EQ(vrk_testing_LiveBlocks(), withOne - 1);
}

TEST_F(AStringTest, AssigningAWholeTextGivesUpTheOldBufferAndShares) {
  const AString source("shared text");
  AString target("old text");
  const int64_t withBoth = vrk_testing_LiveBlocks();
  target = source;
  EXPECT_EQ(target.CStr(), source.CStr());
  EXPECT_EQ(ShareCountOf(source), 1);
  EXPECT_EQ(vrk_testing_LiveBlocks(), withBoth - 1) << "the old buffer is freed";
  // Taking a second share here would leave the count at 2 with only two holders, and the buffer
  // would outlive both.
  target = source;  // already a holder: the count stays
  EXPECT_EQ(ShareCountOf(source), 1);
}

TEST_F(AStringTest, CopySharesOnlyWhileTheCountIsBelow254) {
  struct Case {
    uint8_t count;
    bool shares;
  };
  // From 253 one more share gives 254, the highest count sharing may reach. One more would produce
  // 255, which marks a buffer that is never shared, so at 254 a copy has to take its own buffer.
  const Case cases[] = {{0, true}, {1, true}, {253, true}, {254, false}, {255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "share count " << int{c.count});
    HandMadeText source("Width", c.count);
    {
      // The inner scope ends the copy before the count is read again below.
      AString copy(source.text());
      EXPECT_STREQ(copy.CStr(), "Width");
      EXPECT_EQ(copy.CStr() == source.text().CStr(), c.shares);
      EXPECT_EQ(source.count(), c.shares ? c.count + 1 : c.count);
      if (!c.shares) {
        EXPECT_EQ(ShareCountOf(copy), 0) << "an own buffer starts with count 0";
      }
    }
    EXPECT_EQ(source.count(), c.count) << "destroying the copy gives its share back";
  }
}

TEST_F(AStringTest, ATextThatIsNeverSharedIsWrittenInPlaceAndFreedByItsHolder) {
  const int64_t before = vrk_testing_LiveBlocks();
  {
    AString text;
    varok_test::InstallHandMadeBuffer(text, "hello", AString::kNeverShared);
    const char* buffer = text.CStr();
    // The marker must not be read as 255 other holders: that would make this assignment leave the
    // buffer for a new one instead of writing into it.
    text = "hey";
    EXPECT_EQ(text.CStr(), buffer);
    EXPECT_STREQ(text.CStr(), "hey");
    EXPECT_EQ(ShareCountOf(text), AString::kNeverShared);
  }
  EXPECT_EQ(vrk_testing_LiveBlocks(), before) << "count 255 is freed, not counted down";
}

TEST_F(AStringTest, EmptyTextsHaveNoBufferButAnEmptyCStr) {
  AString fresh;
  AString emptied("abc");
  emptied.Assign(emptied, 0, 0);  // removal in place keeps the buffer with no characters
  // Without this the loop below could test two texts without buffers and miss the case of a buffer
  // with length 0.
  ASSERT_TRUE(HasBuffer(emptied));

  for (const AString* source : {&fresh, &emptied}) {
    AString copy(*source);
    // An empty source gives no share of its buffer, even when it has one.
    EXPECT_FALSE(HasBuffer(copy));
    ASSERT_NE(copy.CStr(), nullptr);
    EXPECT_STREQ(copy.CStr(), "");
    EXPECT_EQ(copy.Capacity(), 0u);
  }
  AString assigned("abc");
  // Unlike the cut to nothing above, which keeps the buffer, assigning an empty string releases
  // it.
  assigned = "";
  EXPECT_FALSE(HasBuffer(assigned)) << "assigning nothing gives the buffer up";
}

TEST_F(AStringTest, ChangingASharedTextLeavesTheOtherHoldersAlone) {
  AString first("hello");
  AString second(first);
  second = "world";
  EXPECT_STREQ(first.CStr(), "hello");
  EXPECT_STREQ(second.CStr(), "world");
  EXPECT_EQ(ShareCountOf(first), 0);

  // Now the holder that is changed is the one the other was copied from; neither has a special
  // claim to the buffer.
  AString third(first);
  first.Assign("hi", 2);
  EXPECT_STREQ(third.CStr(), "hello");
  EXPECT_STREQ(first.CStr(), "hi");
  EXPECT_EQ(ShareCountOf(third), 0);

  AString fourth(third);
  // Source and target are one object whose buffer fourth also holds, so moving "ell" to the front
  // in place would change fourth too.
  third.Assign(third, 1, 3);
  EXPECT_STREQ(fourth.CStr(), "hello") << "self-assignment unshares before cutting";
  EXPECT_STREQ(third.CStr(), "ell");
  EXPECT_EQ(ShareCountOf(fourth), 0);
}

// Every assignment trims: an own buffer above 31 characters is given up even when the text fits.
TEST_F(AStringTest, AssignmentRoundsCapacitiesAndTrims) {
  struct Case {
    uint32_t before, after;  // text lengths
    uint32_t capacity;       // capacity after the assignment
    bool allocates;
  };
  // Capacities are rounded up to a multiple of 32 less one: 1 gives 31, 32 gives 63, 96 gives 127.
  // In the row 40 then 40 the old capacity is 63, above 31, so the buffer is replaced by another
  // of the same size. Length 0 needs no buffer and gives capacity 0.
  const Case cases[] = {
      {0, 1, 31, true},     {0, 31, 31, true},  {0, 32, 63, true},  {10, 10, 31, false},
      {10, 31, 31, false},  {10, 40, 63, true}, {40, 10, 31, true}, {40, 40, 63, true},
      {100, 96, 127, true}, {10, 0, 0, false},  {40, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.after << " characters");
    const std::string before(c.before, 'a'), after(c.after, 'b');
    AString text(before.c_str());
    const char* buffer = text.CStr();
    const uint32_t capacity = text.Capacity();

    // Armed only after the text has its first buffer. In the rows that should not allocate, the
    // armed failures prove it: a regrowth would throw.
    vrk_testing_FailAllocations(0, 2);  // both requests of a regrowth fail
    if (c.allocates) {
      EXPECT_THROW(text.Assign(after.data(), c.after), std::bad_alloc);
      EXPECT_EQ(text.CStr(), buffer) << "a failed assignment leaves the object as it was";
      EXPECT_STREQ(text.CStr(), before.c_str());
      EXPECT_EQ(text.Capacity(), capacity);
    } else {
      text.Assign(after.data(), c.after);
      // An empty result has given its buffer up, so there is no address to compare.
      if (c.after > 0) {
        EXPECT_EQ(text.CStr(), buffer) << "written in place";
      }
    }
    // Rows that allocate nothing have not used up the failures, which would otherwise hit a later
    // allocation.
    vrk_testing_FailAllocations(0, 0);

    // For the allocating rows this is a retry, which shows that the object is still usable after
    // the failure.
    text.Assign(after.data(), c.after);
    EXPECT_STREQ(text.CStr(), after.c_str());
    EXPECT_EQ(text.Length(), c.after);
    EXPECT_EQ(text.Capacity(), c.capacity);
  }
}

TEST_F(AStringTest, RegrowthFallsBackToTheExactSize) {
  AString text;
  vrk_testing_FailAllocations(0, 1);  // only the rounded request fails
  text = "0123456789012345678901234567890123456789";
  EXPECT_EQ(vrk_testing_FailedAllocations(), 1u);
  // 40 characters would normally round to 63; the second request asks for just the length.
  EXPECT_EQ(text.Capacity(), 40u);
  EXPECT_STREQ(text.CStr(), "0123456789012345678901234567890123456789");
}

TEST_F(AStringTest, AssignmentFromAPartOfAnotherTextCopiesIt) {
  struct Case {
    uint32_t start, count;
    const char* expected;
  };
  // A count past the end is clipped, so 4 with 100 gives "ef", and a start equal to the length is
  // valid and gives an empty text. No row takes the whole source, since that would share its
  // buffer instead of copying.
  const Case cases[] = {
      {2, AString::kAll, "cdef"},
      {0, 3, "abc"},
      {1, 4, "bcde"},
      {4, 100, "ef"},
      {6, 1, ""},
      {0, 0, ""},
  };
  const AString source("abcdef");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " count " << c.count);
    AString target("old text");
    target.Assign(source, c.start, c.count);
    EXPECT_STREQ(target.CStr(), c.expected);
    EXPECT_EQ(target.Length(), std::strlen(c.expected));
    EXPECT_NE(target.CStr(), source.CStr());
  }
  EXPECT_EQ(ShareCountOf(source), 0);
}

TEST_F(AStringTest, SelfAssignmentKeepsThePartInPlace) {
  struct Case {
    uint32_t start, count;
    const char* expected;
  };
  const Case cases[] = {
      {0, AString::kAll, "abcdef"}, {1, 3, "bcd"}, {0, 2, "ab"},
      {3, AString::kAll, "def"},    {6, 0, ""},    {2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " count " << c.count);
    AString text("abcdef");
    const char* buffer = text.CStr();
    // The part overlaps its destination: for start 1 and count 3, "bcd" moves down by one within
    // the same buffer and is ended after the third character.
    text.Assign(text, c.start, c.count);
    EXPECT_STREQ(text.CStr(), c.expected);
    EXPECT_EQ(text.Length(), std::strlen(c.expected));
    EXPECT_EQ(text.CStr(), buffer);
    EXPECT_EQ(text.Capacity(), 31u);
  }
}

TEST_F(AStringTest, ErrorsAreRaisedBeforeAnythingChanges) {
  AString text("hello");
  const char* buffer = text.CStr();
  const AString other("abc");

  // The length has to be refused before any character is read, as the pointer leads to a single
  // one.
  EXPECT_THROW(text.Assign("x", AString::kMaxLength + 1), std::length_error);
  // Adding one to this length for the terminator would wrap to 0 in 32 bits.
  EXPECT_THROW(text.Assign("x", 0xFFFFFFFFu), std::length_error);
  EXPECT_THROW(text.Assign(other, 4, 1), std::out_of_range);
  // A start beyond the length is an error even when no characters are asked for; only a start up
  // to 5 is valid here.
  EXPECT_THROW(text.Assign(text, 6, 0), std::out_of_range);
  EXPECT_THROW(text.Compare(6, 1, "a", 1), std::out_of_range);

  EXPECT_EQ(text.CStr(), buffer);
  EXPECT_STREQ(text.CStr(), "hello");
  EXPECT_EQ(text.Length(), 5u);
  EXPECT_EQ(text.Capacity(), 31u);
  EXPECT_EQ(ShareCountOf(other), 0);
}

// Compare may return any byte difference, so the tables state only its sign.
int Sign(int32_t value) { return (value > 0) - (value < 0); }

TEST(AStringCompare, IgnoresCaseAndOrdersShorterFirst) {
  struct Case {
    const char* text;
    uint32_t start, count;
    const char* other;
    int sign;
  };
  // The row "[" against "a" fixes the direction of folding: "[" is 91 and "a" is 97, so it orders
  // first, while folding to upper case would compare it with 65 and reverse the result.
  const Case cases[] = {
      {"abc", 0, AString::kAll, "ABC", 0}, {"abc", 0, AString::kAll, "ABD", -1},
      {"ab", 0, AString::kAll, "ABC", -1}, {"abc", 0, AString::kAll, "ab", 1},
      {"", 0, AString::kAll, "", 0},       {"", 0, AString::kAll, "a", -1},
      {"a", 0, AString::kAll, "", 1},      {"abcd", 1, 2, "BC", 0},
      {"abcd", 1, 100, "bcd", 0},          {"abcd", 4, 1, "", 0},
      {"Z", 0, AString::kAll, "a", 1},     {"[", 0, AString::kAll, "a", -1},  // folds to lower case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.start << " against " << c.other);
    const AString text(c.text);
    EXPECT_EQ(
        Sign(text.Compare(c.start, c.count, c.other, static_cast<uint32_t>(std::strlen(c.other)))),
        c.sign);
  }
}

TEST(AStringCompare, OrderingTreatsCaseVariantsAsOneKey) {
  const AString width("Width"), upper("WIDTH"), longer("widths"), other("height");
  EXPECT_FALSE(width < upper);
  EXPECT_FALSE(upper < width);
  EXPECT_TRUE(width < longer);
  EXPECT_FALSE(longer < upper);
  EXPECT_TRUE(other < width);
}

// The comparison as its rule reads, one byte at a time: "A" to "Z" folded to lower case, stop at
// the first difference or NUL, then the shorter run orders first.
int32_t ModelCompare(const std::string& a, const std::string& b) {
  // Bytes are taken as unsigned, so those above 0x7F order after ASCII, and they are not folded:
  // 0xC4 and 0xE4 stay different.
  auto fold = [](unsigned char c) {
    return static_cast<int32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  };
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int32_t x = fold(static_cast<unsigned char>(a[i])),
                  y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
    // Both texts have a NUL here. What follows is ignored and only the lengths decide, so two
    // texts of equal length that differ after it compare as 0.
    if (x == 0) break;
  }
  return a.size() < b.size() ? -1 : (a.size() == b.size() ? 0 : 1);
}

// An AString seen as the prefixed comparison sees a map's key.
struct KeyView {
  // Held by reference, so a view must not outlive its text; the test uses it only as a temporary
  // within one call.
  const AString& text;
  const char* Chars() const { return text.CStr(); }
  uint32_t Length() const { return text.Length(); }
};

// Pairs of texts up to 40 characters that often share a long start, differ in letter case, hold
// NULs and bytes above 0x7F, and end around the 8th and 16th character.
TEST(AStringCompare, WordAtATimeAndPrefixedComparisonsAgreeWithTheRule) {
  // "@" and "[" are the neighbours of "A" and "Z", where a wrong range check in the folding would
  // show.
  static const char kAlphabet[] = {'a', 'A', 'b',  'B',    'z',    'Z', '[',
                                   '_', '@', '\0', '\xC4', '\xE4', '0'};
  // The fixed seed and the plain modulo below give the same pairs on every run, so a reported
  // index can be reproduced.
  std::mt19937 random(1223);
  auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int i = 0; i < 50000; ++i) {
    std::string a;
    for (size_t n = below(41); n > 0; --n) a += kAlphabet[below(sizeof kAlphabet)];
    // Starting b as a prefix of a puts many first differences deep in the text, past the first
    // words compared.
    std::string b = a.substr(0, below(a.size() + 1));
    for (size_t n = below(4); n > 0; --n) b += kAlphabet[below(sizeof kAlphabet)];
    if (!b.empty() && below(2)) b[below(b.size())] ^= 0x20;  // a case variant, or another byte
    AString x, y;
    // Assigned with an explicit length because the texts may hold NULs.
    x.Assign(a.data(), static_cast<uint32_t>(a.size()));
    y.Assign(b.data(), static_cast<uint32_t>(b.size()));
    const int32_t expected = ModelCompare(a, b);
    // Compare must match the model's exact value, while the prefixed comparison below has to agree
    // only in sign.
    ASSERT_EQ(x.Compare(0, AString::kAll, y.CStr(), y.Length()), expected) << i;
    const KeyPrefix px = PrefixOf(x.CStr(), x.Length()), py = PrefixOf(y.CStr(), y.Length());
    ASSERT_EQ(Sign(ComparePrefixed(KeyView{x}, px, y.CStr(), y.Length(), py)), Sign(expected)) << i;
  }
}

TEST(AStringEquality, EqualMeansNeitherOrdersFirst) {
  // "[" and "{" differ by 0x20 just as letter cases do but are not letters, so folding by that bit
  // alone would wrongly make "a[" equal "A{".
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {{"Width", "WIDTH", true}, {"", "", true},      {"abc", "abd", false},
               {"ab", "abc", false},     {"a[", "A{", false}, {"x", "", false}};
  for (const auto& c : cases) {
    const AString a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.equal) << c.a << " == " << c.b;
    EXPECT_EQ(b == a, c.equal) << c.b << " == " << c.a;
    EXPECT_EQ(a != b, !c.equal) << c.a << " != " << c.b;
    EXPECT_EQ(a == b, !(a < b) && !(b < a)) << c.a << " and " << c.b;
  }
}

TEST(AStringFromAView, CopiesExactlyTheViewsCharacters) {
  // The length is passed because construction from the literal alone would stop at the NUL, after
  // 3 characters.
  const std::string text("key\0tail", 8);
  const AString whole{std::string_view(text)};
  EXPECT_EQ(whole.Length(), 8u) << "a NUL inside the view is copied";
  EXPECT_EQ(std::memcmp(whole.CStr(), text.data(), 8), 0);
  EXPECT_EQ(whole.CStr()[8], '\0');
  const AString part{std::string_view(text).substr(0, 3)};
  EXPECT_STREQ(part.CStr(), "key") << "a view that ends before a NUL";
  // A default view has a null data pointer as well as length 0.
  EXPECT_EQ(AString(std::string_view()).Length(), 0u);
  EXPECT_EQ(AString(std::string_view()).Capacity(), 0u) << "no buffer for an empty view";
}

}  // namespace
}  // namespace varok
