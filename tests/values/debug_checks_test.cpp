// The invariant checks of checked builds (varok/debug_check.h): each fault ends the process with
// its message. In builds with the checks compiled out the faults go unnoticed, so the tests skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "values/guts_object.h"
#include "varok/astring.h"
#include "varok/debug_check.h"
#include "varok/exports.h"
#include "varok/named_value.h"
#include "varok/vardata.h"

// Inside namespace varok, so that the library's GUID and IUnknown win over windows.h's.
namespace varok {
namespace {

// A guts object in static storage whose deletion frees nothing, so that a Release after the
// last one reaches the count instead of freed memory.
class KeptGuts final : public GutsObject<KeptGuts, IVarDataRaw> {
 public:
  static constexpr char kClassName[] = "KeptGuts";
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
  EXPECT_DEATH(guts->Release(), "KeptGuts: Release below zero");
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

  // The strings' two classes take each other, and nothing else.
  const std::string longText(100, 'a');
  VarData shortString = VarData::Adopt(KindAnsi, NewAnsiGuts("a"));
  VarData longString = VarData::Adopt(KindAnsi, NewAnsiGuts(longText.c_str()));
  VarData bytesAsString = VarData::Adopt(KindAnsi, NewRawGuts(bytes, 2));
  EXPECT_DEATH(shortString.Compare(bytesAsString), "guts of another class");
  EXPECT_DEATH(longString.Compare(bytesAsString), "guts of another class");
  EXPECT_LT(shortString.Compare(longString), 0) << "a short and a long string compare as ever";
}

// Each class's freed objects keep a table whose every slot ends the process naming the class.
TEST_F(DebugChecks, ACallAfterTheLastReleaseEndsTheProcessNamingTheClass) {
  const uint8_t bytes[] = {1};
  const VarData inner = VarData::Double(1.0);
  const WideChar wide[] = {'w', 0};
  const struct {
    const char* name;
    IVarDataGuts* (*make)(const uint8_t*, const VarData&, const WideChar*);
  } classes[] = {
      {"ShortAnsiGuts",
       [](const uint8_t*, const VarData&, const WideChar*) -> IVarDataGuts* {
         return NewAnsiGuts("a");
       }},
      {"AnsiGuts",
       [](const uint8_t*, const VarData&, const WideChar*) -> IVarDataGuts* {
         return NewAnsiGuts(std::string(100, 'a').c_str());
       }},
      {"UnicodeGuts",
       [](const uint8_t*, const VarData&, const WideChar* w) -> IVarDataGuts* {
         return NewUnicodeGuts(w);
       }},
      {"VectorGuts",
       [](const uint8_t*, const VarData&, const WideChar*) -> IVarDataGuts* {
         return NewVectorGuts();
       }},
      {"RawGuts",
       [](const uint8_t* b, const VarData&, const WideChar*) -> IVarDataGuts* {
         return NewRawGuts(b, 1);
       }},
      {"CellGuts",
       [](const uint8_t*, const VarData& v, const WideChar*) -> IVarDataGuts* {
         return NewCellGuts(0, 0, &v);
       }},
  };
  for (const auto& c : classes) {
    const std::string message =
        std::string(c.name) + ": a call on the object after its last Release";
    EXPECT_DEATH(
        {
          IVarDataGuts* guts = c.make(bytes, inner, wide);
          guts->Release();
          guts->ToBool();
        },
        message)
        << c.name;
    EXPECT_DEATH(
        {
          IVarDataGuts* guts = c.make(bytes, inner, wide);
          guts->Release();
          guts->Release();
        },
        message)
        << c.name << ", released once too often";
  }
}

// Freed objects wait in turn, not only the last one: a call on an object freed before others
// still names its class. New objects of its size are made first, which a heap that had its
// block back would build in that block, so that the stale call would reach a live object.
TEST_F(DebugChecks, AnObjectFreedBeforeOthersStillNamesItsClass) {
  const uint8_t bytes[] = {1};
  for (int freedAfter : {1, 2, 32}) {
    EXPECT_DEATH(
        {
          IVarDataGuts* first = NewRawGuts(bytes, 1);
          first->Release();
          for (int i = 0; i < freedAfter; ++i) NewRawGuts(bytes, 1)->Release();
          std::vector<IVarDataGuts*> live;
          for (int i = 0; i <= freedAfter; ++i) live.push_back(NewRawGuts(bytes, 1));
          first->ToBool();
        },
        "RawGuts: a call on the object after its last Release")
        << freedAfter << " freed after it";
  }
}

TEST_F(DebugChecks, TheSecondInterfaceOfAFreedStringIsPoisonedToo) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"ShortAnsiGuts", "Beta"}, {"AnsiGuts", std::string(100, 'B')}};
  for (const auto& c : cases) {
    EXPECT_DEATH(
        {
          IVarDataAnsi* text = NewAnsiGuts(c.text.c_str());
          IAnsiGuts* operations = nullptr;
          text->QueryInterface(IID_IAnsiGuts, reinterpret_cast<void**>(&operations));
          text->Release();
          operations->Release();
          operations->Text();
        },
        std::string(c.name) + ": a call on the object after its last Release");
  }
}

TEST_F(DebugChecks, AdoptingOnePointerTwiceEndsTheProcessAtTheSecondRelease) {
  EXPECT_DEATH(
      {
        IVarDataSequence* sequence = NewVectorGuts();
        VarData first = VarData::Adopt(KindSequence, sequence);
        VarData second = VarData::Adopt(KindSequence, sequence);
      },
      "VectorGuts: a call on the object after its last Release");
}

TEST_F(DebugChecks, NullHandlesKeysAndNamesGivenToExportsAreNamed) {
  const AString key("x");
  SIMap map = SIMapCreate();
  NamedValue value;
  EXPECT_DEATH(SIMapFind(nullptr, &key), "SIMapFind: a null SIMap handle");
  EXPECT_DEATH(SIMapFind(map, nullptr), "SIMapFind: a null AString key");
  EXPECT_DEATH(SIMapInsert(nullptr, &key, 0), "SIMapInsert: a null SIMap handle");
  EXPECT_DEATH(SIMapInsert(map, nullptr, 0), "SIMapInsert: a null AString key");
  EXPECT_DEATH(SIMapSize(nullptr), "SIMapSize: a null SIMap handle");
  EXPECT_DEATH(SIMapCopy(nullptr), "SIMapCopy: a null SIMap handle");
  EXPECT_DEATH(VDTCheckFormat(nullptr, &value), "VDTCheckFormat: a null format name or value");
  EXPECT_DEATH(VDTCheckFormat("Point", nullptr), "VDTCheckFormat: a null format name or value");
  SIMapDestroy(nullptr);  // accepted, as documented
  SIMapDestroy(map);
}

#if defined(__SANITIZE_ADDRESS__)
#define VAROK_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VAROK_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef VAROK_TEST_ADDRESS_SANITIZER
// Reads a text, and then a short byte block, through the pointer its accessor handed out, after
// the object's last Release.
void ReadTextAfterRelease(const std::string& text) {
  IVarDataAnsi* guts = NewAnsiGuts(text.c_str());
  const char* kept = guts->Text();
  guts->Release();
  std::fprintf(stderr, "%c\n", kept[text.size() - 1]);
}
void ReadBytesAfterRelease() {
  const uint8_t bytes[] = {1, 2, 3};
  IVarDataRaw* raw = NewRawGuts(bytes, 3);
  const uint8_t* kept = nullptr;
  uint32_t length = 0;
  raw->GetBytes(&kept, &length);
  raw->Release();
  std::fprintf(stderr, "%d\n", kept[2]);
}
#endif

// What a freed object held is freed memory, inside the object or after it in its block: a text
// or byte block read through a pointer kept past the last Release is reported as such under
// AddressSanitizer, from the quarantine (poisoned) or, for a block too large to wait there, from
// the heap.
TEST_F(DebugChecks, PayloadsReadAfterTheLastReleaseReadAsFreedMemory) {
#ifndef VAROK_TEST_ADDRESS_SANITIZER
  GTEST_SKIP() << "freed memory is told from live memory only under AddressSanitizer";
#else
  EXPECT_DEATH(ReadTextAfterRelease("short"), "use-after-poison");
  EXPECT_DEATH(ReadTextAfterRelease(std::string(100, 'l')), "use-after-poison");
  EXPECT_DEATH(ReadTextAfterRelease(std::string(kLargestQuarantined, 'l')), "heap-use-after-free");
  EXPECT_DEATH(ReadBytesAfterRelease(), "use-after-poison");
#endif
}

// The quarantine gives blocks back to the heap in turn: far more objects than it holds can be
// made and released, and each still counts as freed at its last Release.
TEST_F(DebugChecks, FreedObjectsCountAsFreedWhileTheyWait) {
  for (int i = 0; i < 1000; ++i) {
    IVarDataSequence* sequence = NewVectorGuts();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->Release(), 0u);
  }
}

}  // namespace
}  // namespace varok
