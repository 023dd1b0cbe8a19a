// The packed layouts used the way client modules use them: arrays of AString (17-byte elements
// on 32-bit targets) and of VarData (12-byte elements), whose fields are therefore misaligned in
// most elements. Every access must be one the compiler knows to be unaligned; the sanitizer
// builds report any other as undefined behaviour.
#include <gtest/gtest.h>

#include "support/leak_check.h"
#include "support/ref_count_probe.h"
#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

using PackedAccess = varok_test::LeakCheckTest;
using varok_test::RefCount;

const char* ThroughTheBase(const AString_Base& text) { return text.CStr(); }

TEST_F(PackedAccess, ArraysOfAStringCopyCompareAndDestroy) {
  AString texts[5];
  texts[1] = "width";
  for (int i = 2; i < 5; ++i) texts[i] = texts[i - 1];  // shares one buffer
  texts[3].Assign(texts[3], 1, 3);                      // unshares, then cuts in place
  EXPECT_STREQ(ThroughTheBase(texts[4]), "width");
  EXPECT_STREQ(ThroughTheBase(texts[3]), "idt");
  EXPECT_TRUE(texts[0] < texts[1]);
  EXPECT_EQ(texts[2].Compare(0, AString::kAll, "WIDTH", 5), 0);
}

TEST_F(PackedAccess, ArraysOfVarDataHoldAndReleaseGuts) {
  const char bytes[] = "raw";
  VarData values[4];
  values[1] = VarData::Adopt(GutsFlag | 8, NewRawGuts(bytes, 3));
  values[2] = values[1];
  values[3] = VarData::Double(2.5);
  values[0] = values[3];
  EXPECT_EQ(values[1].Compare(values[2]), 0);
  EXPECT_EQ(values[0].ToDouble(), 2.5);
  values[2] = values[3];  // releases the raw guts held at a misaligned place
  EXPECT_EQ(RefCount(values[1].Guts()), 1u);
}

}  // namespace
}  // namespace varok
