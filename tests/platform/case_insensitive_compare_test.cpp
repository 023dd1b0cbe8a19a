// The run-time's case-insensitive comparisons, narrow and wide: the sign of the answer for texts
// that match exactly, match only when folded, differ, or end early. Letters fold to lower case,
// so "_" (0x5F) orders before "A" ("a" is 0x61).
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace varok {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase {
  const char* a;
  const char* b;
  int sign;
};

// clang-format off
const CompareCase kCases[] = {
    {"yes", "yes", 0},
    {"YES", "yes", 0},
    {"It Just Works", "it just works", 0},
    {"", "", 0},
    {"Yes", "yet", -1},
    {"yes", "ye", 1},
    {"ye", "YES", -1},
    {"", "a", -1},
    {"a", "B", -1},
    {"b", "A", 1},
    {"_", "A", -1},
    {"nil", "NIL ", -1},
};
// clang-format on

TEST(CaseInsensitiveCompare, NarrowAndWideAgreeOnEveryCase) {
  for (const CompareCase& c : kCases) {
    EXPECT_EQ(Sign(platform::_stricmp(c.a, c.b)), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
    const std::u16string a(c.a, c.a + std::char_traits<char>::length(c.a));
    const std::u16string b(c.b, c.b + std::char_traits<char>::length(c.b));
    EXPECT_EQ(Sign(platform::_wcsicmp(reinterpret_cast<const WideChar*>(a.c_str()),
                                      reinterpret_cast<const WideChar*>(b.c_str()))),
              c.sign)
        << "wide \"" << c.a << "\" vs \"" << c.b << '"';
  }
}

}  // namespace
}  // namespace varok
