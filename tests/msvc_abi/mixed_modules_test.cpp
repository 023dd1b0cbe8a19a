// One process, two compilers: this g++-built test and a module built as an MSVC-ABI compiler
// builds it share sequences: msvc_abi_module.dll, written with the C++ headers, and
// msvc_abi_c_module.dll, written in C with the C face. Each side stores with SetAt and the other
// reads with GetAt; the counts of the guts of both modules stay exact across every call.
#include <gtest/gtest.h>

#include "msvc_abi/msvc_module.h"
#include "support/dynamic_library.h"
#include "support/fake_guts.h"
#include "support/ref_count_probe.h"
#include "varok/exports.h"
#include "varok/vardata.h"

static_assert(VRK_VALUE_SLOTS_BY_IMAGE,
              "g++ on Windows reaches MSVC's calls through the image slots");

namespace {

using varok::IVarDataGuts;
using varok::IVarDataSequence;
using varok::VarData;
using varok_test::FakeGuts;
using varok_test::RefCount;

constexpr uint16_t kFakeKind = varok::GutsFlag | 0x20;

// The parameter names the module's file.
class MixedModulesTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    module_ = varok_test::OpenLibrary(GetParam());
    ASSERT_NE(module_, nullptr);
    storeNew_ = Find<msvc_module::StoreNew>("MsvcStoreNew");
    destroyed_ = Find<msvc_module::Destroyed>("MsvcDestroyed");
    read_ = Find<msvc_module::Read>("MsvcRead");
    copy_ = Find<msvc_module::Copy>("MsvcCopy");
    newSequence_ = Find<msvc_module::NewSequence>("MsvcNewSequence");
    fake_ = new FakeGuts(1, true, 1.5, &fakeDestroyed_);
    held_ = VarData::Adopt(kFakeKind, fake_);
  }
  void TearDown() override {
    held_ = VarData();
    EXPECT_TRUE(fakeDestroyed_);
    if (module_) varok_test::CloseLibrary(module_);
  }
  template <class Function>
  Function Find(const char* name) {
    void* address = varok_test::FindSymbol(module_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Function>(address);
  }

  // Both sides on one sequence: this side stores its guts, the module reads it; the module
  // stores its own, this side reads it; the module copies an element of this side's.
  void ShareSequence(IVarDataSequence* sequence) {
    sequence->SetAt(0, held_);
    EXPECT_EQ(fake_->Count(), 2);
    uint16_t kind = 0;
    IVarDataGuts* guts = nullptr;
    EXPECT_EQ(read_(sequence, 0, &kind, &guts), 3u);  // held_, the element, the module's answer
    EXPECT_EQ(kind, kFakeKind);
    EXPECT_EQ(guts, fake_);
    EXPECT_EQ(fake_->Count(), 2);

    IVarDataGuts* moduleGuts = storeNew_(sequence, 1, 2.5);
    EXPECT_EQ(RefCount(moduleGuts), 1u);
    {
      const VarData element = sequence->GetAt(1);
      EXPECT_EQ(element.Kind(), msvc_module::kKind);
      EXPECT_EQ(element.Guts(), moduleGuts);
      EXPECT_EQ(RefCount(moduleGuts), 2u);
      EXPECT_EQ(element.ToDouble(), 2.5);  // a double answered by the module's slot
    }
    EXPECT_EQ(RefCount(moduleGuts), 1u);

    copy_(sequence, 0, sequence, 2);
    EXPECT_EQ(fake_->Count(), 3);
    EXPECT_EQ(sequence->GetAt(2).Guts(), fake_);
    EXPECT_EQ(read_(sequence, 5, &kind, &guts), 0u);
    EXPECT_EQ(kind, varok::KindMissing);
    EXPECT_EQ(sequence->Count(), 3u);

    sequence->SetAt(0, VarData::Double(4.0));  // replacing releases the old element once
    EXPECT_EQ(fake_->Count(), 2);
    EXPECT_FALSE(destroyed_());
  }

  // Releasing the sequence releases its elements, the module's guts through the module's slot.
  void ReleaseShared(IVarDataSequence* sequence) {
    EXPECT_EQ(sequence->Release(), 0u);
    EXPECT_TRUE(destroyed_());
    EXPECT_EQ(fake_->Count(), 1);
  }

  void* module_ = nullptr;
  msvc_module::StoreNew storeNew_ = nullptr;
  msvc_module::Destroyed destroyed_ = nullptr;
  msvc_module::Read read_ = nullptr;
  msvc_module::Copy copy_ = nullptr;
  msvc_module::NewSequence newSequence_ = nullptr;
  bool fakeDestroyed_ = false;
  FakeGuts* fake_ = nullptr;
  VarData held_;
};

TEST_P(MixedModulesTest, LibrarySequenceSharedWithMsvcModule) {
  IVarDataSequence* sequence = varok::NewVectorGuts();
  ShareSequence(sequence);
  ReleaseShared(sequence);
}

TEST_P(MixedModulesTest, MsvcModuleSequenceCalledFromGxx) {
  IVarDataSequence* sequence = newSequence_();
  ASSERT_NE(sequence, nullptr);
  ShareSequence(sequence);
  // The module copies from the library's sequence into its own.
  IVarDataSequence* source = varok::NewVectorGuts();
  source->SetAt(3, held_);
  copy_(source, 3, sequence, 4);
  EXPECT_EQ(fake_->Count(), 4);  // held_, element 2 and element 4 here, element 3 there
  EXPECT_EQ(source->Release(), 0u);
  EXPECT_EQ(sequence->GetAt(4).Guts(), fake_);
  EXPECT_EQ(sequence->Count(), 5u);
  sequence->SetAt(2, VarData::Missing());
  sequence->SetAt(4, VarData::Missing());
  EXPECT_EQ(fake_->Count(), 1);
  ReleaseShared(sequence);
}

INSTANTIATE_TEST_SUITE_P(CxxAndC, MixedModulesTest,
                         ::testing::Values("msvc_abi_module.dll", "msvc_abi_c_module.dll"));

}  // namespace
