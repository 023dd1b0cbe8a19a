#include <gtest/gtest.h>

#include <string>

#include "support/fake_guts.h"
#include "values/ansi_heads.h"
#include "values/own_ansi_text.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

// The library's ANSI strings are read in place whichever of their classes holds the text (inside
// the object up to ShortAnsiHead::kLongest bytes, after it beyond): the very address Text hands
// out. Every other object, the library's or a client's, reads as null, and nothing is called on
// it.
TEST(OwnAnsiText, ReadsTheLibrarysStringsInPlaceAndNothingElse) {
  for (size_t length : {size_t{0}, size_t{3}, size_t{ShortAnsiHead::kLongest},
                        size_t{ShortAnsiHead::kLongest + 1}, size_t{100}}) {
    const std::string text(length, 'k');
    IVarDataAnsi* guts = NewAnsiGuts(text.c_str());
    ASSERT_NE(guts, nullptr) << length << " characters";
    EXPECT_EQ(OwnAnsiText(guts), guts->Text()) << length << " characters";
    guts->Release();
  }
  const WideChar wide[] = {'k', 0};
  const VarData held = VarData::Double(1.0);
  const struct {
    const char* name;
    IVarDataGuts* guts;
  } others[] = {
      {"a wide string", NewUnicodeGuts(wide)},       {"a byte block", NewRawGuts("k", 1)},
      {"a cell", NewCellGuts(0, 0, &held)},          {"a sequence", NewVectorGuts()},
      {"a client's guts", new varok_test::FakeGuts},
  };
  for (const auto& other : others) {
    ASSERT_NE(other.guts, nullptr) << other.name;
    EXPECT_EQ(OwnAnsiText(other.guts), nullptr) << other.name;
    EXPECT_EQ(other.guts->Release(), 0u) << other.name << " keeps its one reference";
  }
}

}  // namespace
}  // namespace varok
