// Fields from what a row holds: every arithmetic type as the nearest double, ties to even, on every
// target (also past 2^53 and near 2^64, where 32-bit targets convert in several steps), and texts
// from C strings, strings and views, which need not end in a NUL.
#include "varok/field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "formats/registry_test_fixture.h"
#include "varok/table.h"
#include "varok/text_views.h"

namespace varok {
namespace {

using FieldTest = varok_test::RegistryTest;

// Comparing bit patterns makes the check exact and tells 0.0 from -0.0, which == does not. The
// copy through memcpy reads the representation without breaking the aliasing rules.
uint64_t Bits(double number) {
  uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  return bits;
}

// From 2^53 on, neighbouring doubles are 2 apart, so 2^53 + 1 lies halfway between 2^53 and 2^53 +
// 2, and the tie goes to the one with the even significand, 2^53.
const double k2To53 = std::ldexp(1.0, 53);
// Doubles just below 2^63 are 1024 apart and those from it on 2048 apart. Thus 2^64 - 1025 is 1023
// above 2^64 - 2048 but 1025 below 2^64, and goes down.
const double k2To63 = std::ldexp(1.0, 63);

TEST_F(FieldTest, EveryArithmeticTypeGivesTheNearestDoubleTiesToEven) {
  const struct {
    const char* what;
    // Initialised straight from each case's expression, so the type of that expression picks the
    // conversion under test; a changed cast, suffix or brace type would test another one.
    Field field;
    // For the large integers this is built from exact powers of two and small steps, not by
    // casting the same integer, which would repeat the conversion being tested.
    double expected;
  } cases[] = {
      {"int", 2, 2.0},
      {"negative int", -7, -7.0},
      {"uint32_t max", uint32_t{4294967295u}, 4294967295.0},
      {"size_t", size_t{12}, 12.0},
      {"short min", short{-32768}, -32768.0},
      {"unsigned char", static_cast<unsigned char>(255), 255.0},
      {"signed char", static_cast<signed char>(-128), -128.0},
      {"char, its code", 'A', 65.0},
      {"char16_t, its code", u'\u00e9', 233.0},
      {"long", -123456789L, -123456789.0},
      {"2^53, exact", int64_t{1} << 53, k2To53},
      {"2^53 + 1, a tie, to the even 2^53", (int64_t{1} << 53) + 1, k2To53},
      {"2^53 + 3, a tie, to the even 2^53 + 4", (int64_t{1} << 53) + 3, k2To53 + 4},
      {"-(2^53 + 1), a tie, to the even -2^53", -((int64_t{1} << 53) + 1), -k2To53},
      {"2^53 + 2, exact", (uint64_t{1} << 53) + 2, k2To53 + 2},
      {"int64_t min", std::numeric_limits<int64_t>::min(), -k2To63},
      {"int64_t max, to 2^63", std::numeric_limits<int64_t>::max(), k2To63},
      {"uint64_t max, to 2^64", std::numeric_limits<uint64_t>::max(), std::ldexp(1.0, 64)},
      // Steps of 2048 from 2^63 on, where a conversion that truncates, or rounds ties up, shows.
      {"2^63 + 1024, a tie, to 2^63", (uint64_t{1} << 63) + 1024, k2To63},
      {"2^63 + 1025, above the tie", (uint64_t{1} << 63) + 1025, k2To63 + 2048},
      {"2^63 + 3072, a tie, to 2^63 + 4096", (uint64_t{1} << 63) + 3072, k2To63 + 4096},
      {"2^63 + 2047, to the nearer 2^63 + 2048", (uint64_t{1} << 63) + 2047, k2To63 + 2048},
      {"unsigned long long, 2^64 - 1025", ~0ull - 1024, std::ldexp(1.0, 64) - 2048},
      {"float", 0.1f, static_cast<double>(0.1f)},
      {"double", 1.5, 1.5},
      {"long double", 0.1L, static_cast<double>(0.1L)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.field.Value().Kind(), KindDouble) << c.what;
    EXPECT_EQ(Bits(c.field.Value().ToDouble()), Bits(c.expected))
        << c.what << ": " << c.field.Value().ToDouble() << " for " << c.expected;
  }
  // bool is an arithmetic type too, but it keeps a kind of its own and so stands outside the table
  // above.
  EXPECT_EQ(Field(true).Value().Kind(), KindBool) << "bool is no number";
  EXPECT_TRUE(Field(true).Value().ToBool());
}

TEST_F(FieldTest, TextsFromCStringsStringsAndViewsUpToTheirEnd) {
  // Named, because a view in the cases points into its characters. The cases built from temporary
  // strings are read only after those strings are gone, so a field has to keep its own text.
  const std::string lovelace = "Ada Lovelace";
  const std::u16string wideName = u"Zo\u00eb Z\u00fcrich";
  const char16_t* const wideC = u"Zo\u00eb";
  const struct {
    const char* what;
    Field field;
    uint16_t kind;
    // A case fills the one of the two that fits its kind and leaves the other empty.
    std::string_view narrow;
    std::u16string_view wide;
  } cases[] = {
      {"std::string", lovelace, KindAnsi, "Ada Lovelace", {}},
      {"a view of the string's start, which no NUL ends",
       std::string_view(lovelace).substr(0, 3),
       KindAnsi,
       "Ada",
       {}},
      {"an empty std::string", std::string(), KindAnsi, "", {}},
      {"a string with a NUL: the characters before it", std::string("a\0b", 3), KindAnsi, "a", {}},
      {"a C string", "plain", KindAnsi, "plain", {}},
      {"std::u16string", wideName, KindUnicode, {}, u"Zo\u00eb Z\u00fcrich"},
      {"a view of the wide string's start",
       std::u16string_view(wideName).substr(0, 3),
       KindUnicode,
       {},
       u"Zo\u00eb"},
      {"a char16_t C string", wideC, KindUnicode, {}, u"Zo\u00eb"},
      {"an empty wide view", std::u16string_view(), KindUnicode, {}, u""},
  };
  for (const auto& c : cases) {
    const VarData& value = c.field.Value();
    EXPECT_EQ(value.Kind(), c.kind) << c.what;
    // Both readings are made for either kind, so a narrow text must also read as an empty wide
    // one, and the reverse.
    EXPECT_EQ(TextView(value), c.narrow) << c.what;
    const WideView wide = WideTextView(value);
    EXPECT_EQ(std::u16string(wide.begin(), wide.end()), std::u16string(c.wide)) << c.what;
  }
}

// What a user's record type holds goes into a row as it is: no conversion is ambiguous.
TEST_F(FieldTest, ARowTakesIntegersOfEverySizeAndStrings) {
  // size_t is a different built-in type from one target to another, so a conversion missing for
  // one of them may fail to compile on that target only.
  struct Order {
    uint32_t id;
    std::string customer;
    size_t quantity;
    long long cents;
    std::u16string_view note;
  };
  const Order order{7, "Ada", 3, -2500, u"fragile"};
  // That this call compiles without casts is part of the test; the single row becomes record 0.
  const NamedValue table =
      BuildTable("Order", {"id", "customer", "quantity", "cents", "note"},
                 {{order.id, order.customer, order.quantity, order.cents, order.note}});
  EXPECT_EQ(Member(table, 0, "id").ToDouble(), 7.0);
  EXPECT_EQ(MemberText(table, 0, "customer"), "Ada");
  EXPECT_EQ(Member(table, 0, "quantity").ToDouble(), 3.0);
  EXPECT_EQ(Member(table, 0, "cents").ToDouble(), -2500.0);
  EXPECT_EQ(Member(table, 0, "note").Kind(), KindUnicode);
}

}  // namespace
}  // namespace varok
