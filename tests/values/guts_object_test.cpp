/*
 * Checks what guts objects share through their common base: reference counts, QueryInterface
 * answers, the order of virtual slots and the place of the count in memory. A minimal probe class
 * tests the base alone, while objects from the library's creation functions test the real classes.
 * Objects begin with one reference, and each test drops what it holds, reading the count from what
 * AddRef and Release return, from the object's bytes or through a probe. Where freeing matters,
 * the number of live blocks is compared with a baseline taken before creation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/testing_hooks.h"
#include "support/call_slot.h"
#include "support/ref_count_probe.h"
#include "values/guts_object.h"
#include "varok/exports.h"
#include "varok/vardata.h"

// Inside namespace varok, so that the library's GUID and IUnknown win over windows.h's.
namespace varok {
namespace {

// A minimal class on the shared base, answering the ids in the order a one-interface class does.
class ProbeGuts final : public GutsObject<ProbeGuts, IVarDataRaw> {
 public:
  // Only ids listed here are answered: the query test relies on the cell, ANSI and sequence ids
  // being absent.
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}, {&IID_IVarDataRaw, false}};
  // These four overrides make the class concrete so that it can be created. No test here calls
  // them, so their fixed results carry no meaning.
  bool VRK_STDCALL ToBool() override { return true; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }
  bool VRK_STDCALL GetBytes(const uint8_t**, uint32_t*) override { return true; }
};

TEST(GutsObject, CountsStartAtOneAndAnswerTheNewCount) {
  // A baseline is taken because only the change matters: one block more while the object lives,
  // none more after its last Release.
  int64_t live = vrk_testing_LiveBlocks();
  IVarDataRaw* guts = new (std::nothrow) ProbeGuts;
  ASSERT_NE(guts, nullptr);
  EXPECT_EQ(vrk_testing_LiveBlocks(), live + 1) << "guts come from the allocation seam";
  EXPECT_EQ(guts->AddRef(), 2u);
  EXPECT_EQ(guts->Release(), 1u);
  EXPECT_EQ(guts->Release(), 0u);
  EXPECT_EQ(vrk_testing_LiveBlocks(), live) << "the last Release frees the object";
}

// Successful queries each leave a reference that the caller must drop, while failed ones must
// leave none and clear the output pointer.
TEST(GutsObject, QueryInterfaceAnswersKnownIdsWithTheSamePointer) {
  IVarDataRaw* guts = new ProbeGuts;
  const GUID* known[] = {&IID_IUnknown, &IID_IVarDataGuts, &IID_IVarDataRaw};
  // Starts at 1 for the creation reference. The three known ids raise it to 4, so the AddRef below
  // must answer 5; a failed query that also counted would make that number larger.
  uint32_t expectedCount = 1;
  for (const GUID* iid : known) {
    void* out = nullptr;
    EXPECT_EQ(guts->QueryInterface(*iid, &out), kS_OK);
    EXPECT_EQ(out, static_cast<void*>(guts));
    ++expectedCount;
  }
  const GUID* unknown[] = {&IID_IVarDataCell, &IID_IVarDataAnsi, &IID_IAnsiGuts,
                           &IID_IVarDataSequence};
  for (const GUID* iid : unknown) {
    // Starts as a non-null value that is never dereferenced, so the null check proves that the
    // failed query wrote to it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(guts->QueryInterface(*iid, &out), kE_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(guts->AddRef(), expectedCount + 1) << "only successful queries add references";
  // Drops all five references: creation, three queries and the AddRef just above.
  for (uint32_t n = expectedCount + 1; n > 0; --n) guts->Release();
}

// One lock serialises every count: threads that add and drop references at the same time lose
// none, and the object lives until the last one is dropped.
TEST(GutsObject, CountsStayExactWhileThreadsShareAnObject) {
  int64_t live = vrk_testing_LiveBlocks();
  IVarDataRaw* guts = new ProbeGuts;
  constexpr int kThreads = 4, kRounds = 20000;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // The threads spin until the flag is set, so that they overlap instead of finishing one by one
  // as they are started.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) guts->AddRef();
      // Each thread drops only references it added itself, and the creating thread keeps its own.
      // The count therefore cannot reach zero during the run, whatever the interleaving.
      for (int i = 0; i < kRounds; ++i) guts->Release();
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  // Read after the joins, when nothing else touches the count. 80000 additions and 80000 releases
  // must cancel out, leaving the creation reference; one lost update would show here.
  EXPECT_EQ(varok_test::RefCount(guts), 1u);
  EXPECT_EQ(guts->Release(), 0u);
  EXPECT_EQ(vrk_testing_LiveBlocks(), live);
}

// The slots behind the common six, by number, and the common ToBool, ToDouble and Compare:
// separately built modules call them by position only.
TEST(GutsObject, ClassSlotsKeepTheirOrder) {
  using varok_test::CallSlot;
  const uint8_t bytes[] = {1, 2};
  const VarData held = VarData::Double(2.5);
  IVarDataRaw* raw = NewRawGuts(bytes, 2);
  IVarDataCell* cell = NewCellGuts(3, 4, &held);
  IVarDataSequence* sequence = NewVectorGuts();
  ASSERT_TRUE(raw && cell && sequence);

  EXPECT_TRUE(CallSlot<bool>(cell, 3));
  EXPECT_EQ(CallSlot<double>(cell, 4), 2.5);
  EXPECT_EQ(CallSlot<int32_t>(cell, 5, static_cast<IVarDataGuts*>(cell)), 0);

  const uint8_t* block = nullptr;
  uint32_t length = 0;
  // Slot 6 is the first one behind the common six, so its signature depends on the interface: a
  // byte block's address and length here, two numbers and a value for the cell below.
  EXPECT_TRUE(CallSlot<bool>(raw, 6, &block, &length));
  EXPECT_EQ(length, 2u);

  uint16_t a = 0, b = 0;
  VarData value;
  CallSlot<void>(cell, 6, &a, &b, &value);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(value.ToDouble(), 2.5);

  // Setting index 2 of an empty sequence makes it three elements long, which gives slot 8 a count
  // that differs from the number of elements set.
  sequence->SetAt(2, VarData::Double(1.0));
  EXPECT_EQ(CallSlot<uint32_t>(sequence, 8), 3u);
  IVarDataSequence* clone = CallSlot<IVarDataSequence*>(sequence, 9);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Count(), 3u);

  // The clone is an object of its own with its own reference, so it is released apart from the
  // sequence it came from.
  clone->Release();
  sequence->Release();
  cell->Release();
  raw->Release();
}

// Every class's count lies right behind its interface pointers, where nothing pads the object:
// the four bytes there follow AddRef and Release.
TEST(GutsObject, EachClassKeepsItsCountRightBehindItsInterfacePointers) {
  const uint8_t byte = 7;
  const VarData held = VarData::Double(1.0);
  const WideChar wide[] = {'w', 0};
  const std::string longText(100, 'l');
  const struct {
    const char* name;
    IVarDataGuts* guts;
    // How many interface pointers precede the count. With 8-byte pointers the count is read at
    // offset 16 for the ANSI texts and at offset 8 for the others.
    size_t interfaces;
  } cases[] = {
      {"a short ANSI text", NewAnsiGuts("short"), 2},
      {"a long ANSI text", NewAnsiGuts(longText.c_str()), 2},
      {"UnicodeGuts", NewUnicodeGuts(wide), 1},
      {"RawGuts", NewRawGuts(&byte, 1), 1},
      {"CellGuts", NewCellGuts(0, 0, &held), 1},
      {"VectorGuts", NewVectorGuts(), 1},
      {"a class without fields", new ProbeGuts, 1},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.guts, nullptr) << c.name;
    // The count as the object's bytes behind its interface pointers hold it.
    const auto countBehindPointers = [&] {
      int32_t count = 0;
      // Copies the bytes out instead of reading through a cast pointer, which would break the
      // language's aliasing rules.
      std::memcpy(&count,
                  reinterpret_cast<const unsigned char*>(c.guts) + c.interfaces * sizeof(void*),
                  sizeof count);
      return count;
    };
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.guts) % kBlockAlignment, 0u) << c.name;
    EXPECT_EQ(countBehindPointers(), 1) << c.name;
    c.guts->AddRef();
    c.guts->AddRef();
    EXPECT_EQ(countBehindPointers(), 3) << c.name;
    c.guts->Release();
    EXPECT_EQ(countBehindPointers(), 2) << c.name;
    c.guts->Release();
    // The count has gone 1, 3, 2, 1 by now. The last step is judged by Release's answer, as the
    // object's bytes may no longer be read once it is freed.
    EXPECT_EQ(c.guts->Release(), 0u) << c.name;
  }
}

// The nothrow form of new is what turns a failed allocation into a null pointer, with no
// constructor run on it.
TEST(GutsObject, CreationAnswersNullWhenMemoryRunsOut) {
  vrk_testing_FailAllocations(0, 1);
  IVarDataRaw* guts = new (std::nothrow) ProbeGuts;
  // Failures are switched off before the check, so they do not reach allocations made afterwards.
  vrk_testing_FailAllocations(0, 0);
  EXPECT_EQ(guts, nullptr);
}

TEST(GutsObject, InterfaceIdsHaveTheirComLayout) {
  const unsigned char expected[16] = {0x80, 0x84, 0x49, 0xCC, 0xDC, 0x9C, 0xD1, 0x11,
                                      0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0};
  // Compares raw memory, so the order of the fields and the byte order within them must both
  // match, not just the values.
  EXPECT_EQ(std::memcmp(&IID_IVarDataGuts, expected, 16), 0);
  EXPECT_FALSE(IID_IVarDataGuts == IID_IVarDataSequence);
}

// Each class's own table: IUnknown, IVarDataGuts and its own interface answer its one pointer;
// every other id answers null and leaves the count alone.
TEST(GutsObject, EachClassAnswersExactlyItsOwnIds) {
  const uint8_t byte = 7;
  const VarData held = VarData::Double(1.0);
  struct Case {
    const char* name;
    IVarDataGuts* guts;
    const GUID* own;
  } cases[] = {
      {"RawGuts", NewRawGuts(&byte, 1), &IID_IVarDataRaw},
      {"CellGuts", NewCellGuts(0, 0, &held), &IID_IVarDataCell},
      {"VectorGuts", NewVectorGuts(), &IID_IVarDataSequence},
  };
  const GUID* all[] = {&IID_IUnknown,     &IID_IVarDataGuts,    &IID_IVarDataSequence,
                       &IID_IVarDataAnsi, &IID_IVarDataUnicode, &IID_IVarDataRaw,
                       &IID_IVarDataCell, &IID_IAnsiGuts};
  for (const Case& c : cases) {
    ASSERT_NE(c.guts, nullptr) << c.name;
    for (const GUID* iid : all) {
      // Comparing addresses is enough, because both tables point at the same id objects. Each
      // class knows three of the eight ids.
      bool known = iid == &IID_IUnknown || iid == &IID_IVarDataGuts || iid == c.own;
      void* out = reinterpret_cast<void*>(1);
      HRESULT answer = c.guts->QueryInterface(*iid, &out);
      EXPECT_EQ(answer, known ? kS_OK : kE_NOINTERFACE)
          << c.name << ", id " << std::hex << iid->Data1;
      EXPECT_EQ(out, known ? static_cast<void*>(c.guts) : nullptr)
          << c.name << ", id " << std::hex << iid->Data1;
      // A known id leaves two references, creation and query; an unknown one leaves just the
      // first.
      EXPECT_EQ(varok_test::RefCount(c.guts), known ? 2u : 1u)
          << c.name << ", id " << std::hex << iid->Data1;
      // Brings the count back to 1, so that the next id is judged from the same start and the
      // final Release answers 0.
      if (known) c.guts->Release();
    }
    EXPECT_EQ(c.guts->Release(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace varok
