// The invariant checks of checked builds (varok/debug_check.h): each fault ends the process with
// its message. In builds with the checks compiled out the faults go unnoticed, so the tests skip.
#include <gtest/gtest.h>

#include <new>

#include "values/guts_object.h"
#include "varok/debug_check.h"
#include "varok/exports.h"
#include "varok/vardata.h"

// Inside namespace varok, so that the library's GUID and IUnknown win over windows.h's.
namespace varok {
namespace {

// A guts object in static storage whose deletion frees nothing, so that a Release after the
// last one reaches the count instead of freed memory.
class KeptGuts final : public GutsObject<KeptGuts, IVarDataRaw> {
 public:
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}, {&IID_IVarDataRaw, false}};
  static void operator delete(void*) noexcept {}
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }
  bool VRK_STDCALL GetBytes(const uint8_t**, uint32_t*) override { return false; }
};

class DebugChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VAROK_DEBUG_CHECKS) GTEST_SKIP() << "checks are compiled out of this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(DebugChecks, AReleaseBelowZeroEndsTheProcess) {
  alignas(KeptGuts) static unsigned char storage[sizeof(KeptGuts)];
  IVarDataRaw* guts = ::new (storage) KeptGuts;
  EXPECT_EQ(guts->Release(), 0u);
  EXPECT_DEATH(guts->Release(), "Release below zero");
}

TEST_F(DebugChecks, AdoptingUnderAKindWithoutGutsFlagEndsTheProcess) {
  EXPECT_DEATH(VarData::Adopt(KindDouble, nullptr), "Adopt: the kind has no GutsFlag");
  EXPECT_DEATH(VarData::Adopt(KindBlank, nullptr), "Adopt: the kind has no GutsFlag");
}

TEST_F(DebugChecks, ComparingGutsOfTwoClassesUnderOneKindEndsTheProcess) {
  constexpr uint16_t kKind = GutsFlag | 0x0200;
  const uint8_t bytes[] = {1, 2};
  VarData raw = VarData::Adopt(kKind, NewRawGuts(bytes, 2));
  const VarData inner = VarData::Double(1.0);
  VarData cell = VarData::Adopt(kKind, NewCellGuts(0, 0, &inner));
  ASSERT_NE(raw.Guts(), nullptr);
  ASSERT_NE(cell.Guts(), nullptr);
  EXPECT_DEATH(raw.Compare(cell), "guts of another class");
  EXPECT_DEATH(cell.Compare(raw), "guts of another class");
  VarData sameClass = VarData::Adopt(kKind, NewRawGuts(bytes, 1));
  EXPECT_GT(raw.Compare(sameClass), 0) << "guts of one class compare as ever";
}

}  // namespace
}  // namespace varok
