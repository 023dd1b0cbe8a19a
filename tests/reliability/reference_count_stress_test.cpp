// Reference counts under load: many threads copy, assign, read and destroy values that share
// guts objects (strings, byte blocks, cells, nested sequences), for many thousands of operations
// each. Every count is an atomic of its own object, so at the end each count must be exactly what
// it was before the threads started, and releasing the shared values must free every object. Run
// under TSan (linux-x64-tsan) this is also the check that the counting is free of data races, and
// that the thread whose Release destroys an object sees what other threads wrote into it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "frame/testing_hooks.h"
#include "support/ref_count_probe.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

using varok_test::RefCount;

constexpr uint16_t KindRaw = GutsFlag | 8;
constexpr uint16_t KindCell = GutsFlag | 9;
constexpr unsigned kThreads = 8;
constexpr unsigned kOperationsPerThread = 20000;

IVarDataSequence* SequenceOf(const VarData& value) {
  return static_cast<IVarDataSequence*>(value.Guts());
}

// A small, fast generator; each thread has its own.
struct XorShift {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// The values all threads share. They are only read during the churn (copied from, indexed,
// compared), which any number of threads may do at once; each thread writes only its own
// values.
struct SharedValues {
  std::vector<VarData> values;

  static SharedValues Build() {
    SharedValues shared;
    const char bytes[] = "shared";
    VarData raw = VarData::Adopt(KindRaw, NewRawGuts(bytes, sizeof bytes));
    VarData text = VarData::Adopt(KindAnsi, NewAnsiGuts("shared text"));
    VarData cell = VarData::Adopt(KindCell, NewCellGuts(1, 2, &text));
    VarData inner = VarData::Adopt(KindSequence, NewVectorGuts());
    SequenceOf(inner)->SetAt(0, raw);
    SequenceOf(inner)->SetAt(1, cell);
    VarData outer = VarData::Adopt(KindSequence, NewVectorGuts());
    SequenceOf(outer)->SetAt(0, inner);
    SequenceOf(outer)->SetAt(1, raw);
    SequenceOf(outer)->SetAt(2, VarData::Double(1.5));
    SequenceOf(outer)->SetAt(3, cell);
    SequenceOf(outer)->SetAt(4, text);
    shared.values = {raw, text, cell, inner, outer, VarData::Double(3.0)};
    return shared;
  }

  // The reference count of every guts among the values, in order.
  std::vector<uint32_t> Counts() const {
    std::vector<uint32_t> counts;
    for (const VarData& value : values)
      if (value.Guts()) counts.push_back(RefCount(value.Guts()));
    return counts;
  }
};

// One thread's share of the load: a mix of every operation that changes counts of shared guts.
void Churn(const SharedValues& shared, uint32_t seed) {
  XorShift random{seed};
  VarData own[4];
  const size_t n = shared.values.size();
  for (unsigned i = 0; i < kOperationsPerThread; ++i) {
    const VarData& source = shared.values[random.Next() % n];
    VarData& slot = own[random.Next() % 4];
    switch (random.Next() % 8) {
      case 0: {  // copy and destroy
        VarData copy(source);
        break;
      }
      case 1:  // assignment: one more reference on the source's guts, one less on the old
        slot = source;
        break;
      case 2:  // assignment between this thread's own values
        slot = own[random.Next() % 4];
        break;
      case 3:  // an element copied out of a shared sequence
        if (source.Kind() == KindSequence) slot = SequenceOf(source)->GetAt(random.Next() % 5);
        break;
      case 4:  // the held value copied out of a shared cell
        if (source.Kind() == KindCell) {
          uint16_t a, b;
          static_cast<IVarDataCell*>(source.Guts())->GetCell(&a, &b, &slot);
        }
        break;
      case 5:  // a new cell that holds a shared value, released at once or kept for a while
        slot = VarData::Adopt(KindCell, NewCellGuts(0, 0, &source));
        break;
      case 6:  // a clone shares every element's guts
        if (source.Kind() == KindSequence)
          slot = VarData::Adopt(KindSequence, SequenceOf(source)->Clone());
        break;
      case 7:  // comparisons read through the guts and copy nothing
        (void)source.Compare(shared.values[random.Next() % n]);
        break;
    }
  }
}

TEST(ReferenceCountStress, CountsAreExactAfterManyThreadsShareGuts) {
  const int64_t live = vrk_testing_LiveBlocks();
  {
    SharedValues shared = SharedValues::Build();
    const std::vector<uint32_t> before = shared.Counts();

    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t)
      threads.emplace_back(Churn, std::cref(shared), 0x9E3779B9u * (t + 1));
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(shared.Counts(), before)
        << kThreads << " threads x " << kOperationsPerThread << " operations";
  }
  EXPECT_EQ(vrk_testing_LiveBlocks(), live) << "every shared object is freed with its last value";
}

// A sequence held by two threads: one writes elements into it and lets go, the other only lets
// go, so the last Release, which destroys the elements, often runs on the thread that wrote none
// of them. Nothing but the count orders the writes before the destruction (the threads meet only
// before the writes), so under TSan this fails unless Release orders them. The thread that does
// not write waits a little before its Release, to be the last one more often than not.
TEST(ReferenceCountStress, TheLastReleaseSeesWhatAnotherThreadWrote) {
  const int64_t live = vrk_testing_LiveBlocks();
  constexpr unsigned kRounds = 200;
  unsigned lastOnTheOtherThread = 0;
  for (unsigned round = 0; round < kRounds; ++round) {
    IVarDataSequence* shared = NewVectorGuts();
    ASSERT_NE(shared, nullptr);
    shared->AddRef();  // one reference for each thread
    std::atomic<bool> go{false};
    uint32_t otherRemaining = 1;
    std::thread other([&] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      otherRemaining = shared->Release();
    });
    go.store(true, std::memory_order_release);
    for (uint32_t i = 0; i < 4; ++i)
      shared->SetAt(i, VarData::Adopt(KindAnsi, NewAnsiGuts("written by the first thread")));
    const uint32_t writerRemaining = shared->Release();
    other.join();
    EXPECT_EQ(writerRemaining + otherRemaining, 1u) << "round " << round << ": one Release is last";
    if (otherRemaining == 0) ++lastOnTheOtherThread;
  }
  EXPECT_GT(lastOnTheOtherThread, 0u) << "the last Release never ran on the other thread";
  EXPECT_EQ(vrk_testing_LiveBlocks(), live) << "every sequence and its elements are freed";
}

}  // namespace
}  // namespace varok
