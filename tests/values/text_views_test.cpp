// Text views: the characters of a narrow or wide text value, whole and without its NUL, and an
// empty view for every value that is no such text; a view lives as long as the guts it borrows
// from.
#include "varok/text_views.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fake_guts.h"
#include "support/ref_count_probe.h"
#include "varok/value_factories.h"

namespace varok {
namespace {

constexpr char kLong[] = "a text of more than forty-seven characters, kept in a block of its own";
constexpr WideChar kWide[] = {'w', 'i', 'd', 'e', 0};

std::u16string Units(WideView view) { return std::u16string(view.begin(), view.end()); }

TEST(TextViews, ANarrowOrWideTextWholeAndEveryOtherValueEmpty) {
  const VarData hello = AnsiValue("hello");
  const struct {
    const char* what;
    VarData value;
    std::string_view narrow;
    std::u16string_view wide;
  } cases[] = {
      {"a short narrow text", hello, "hello", {}},
      {"a narrow text in a block of its own", AnsiValue(kLong), kLong, {}},
      {"an empty narrow text", AnsiValue(""), "", {}},
      {"a string operation's result",
       AdoptAnsi(AnsiOperations(hello)->Concat(" world")),
       "hello world",
       {}},
      {"a wide text", WideValue(kWide), {}, u"wide"},
      {"a number", VarData::Double(5), {}, {}},
      {"a missing value", VarData::Missing(), {}, {}},
      {"a sequence", SequenceValue({hello}), {}, {}},
      {"KindAnsi without guts", VarData::Adopt(KindAnsi, nullptr), {}, {}},
      {"KindUnicode without guts", VarData::Adopt(KindUnicode, nullptr), {}, {}},
      {"KindAnsi over guts that are no text",
       VarData::Adopt(KindAnsi, new varok_test::FakeGuts),
       {},
       {}},
      {"KindUnicode over guts that are no text",
       VarData::Adopt(KindUnicode, new varok_test::FakeGuts),
       {},
       {}},
      {"a narrow text's guts under a client's kind",
       VarData::Adopt(GutsFlag | 0x55, GutsOf<IVarDataGuts>(hello).Detach()),
       {},
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextView(c.value), c.narrow) << c.what;
    EXPECT_EQ(Units(WideTextView(c.value)), std::u16string(c.wide)) << c.what;
  }
}

TEST(TextViews, AViewBorrowsTheGutsWithoutCountingAndOutlivesTheValueCopy) {
  const VarData original = AnsiValue(kLong);
  std::string_view view;
  {
    const VarData copy = original;
    view = TextView(copy);
    EXPECT_EQ(varok_test::RefCount(original.Guts()), 2u) << "the view holds no reference";
  }
  EXPECT_EQ(view.data(), TextView(original).data()) << "the characters of the guts themselves";
  EXPECT_EQ(view, kLong) << "the copy is gone, the guts the view borrows from are not";
}

}  // namespace
}  // namespace varok
