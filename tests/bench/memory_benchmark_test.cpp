// The memory harness (bench/support/memory_benchmark.*): its figures carry the memory targets, so
// what it counts, and that it refuses values that leave bytes behind, is tested with the library's
// tests. Where the heap keeps no statistics of its own (under a sanitizer's or valgrind's
// allocator) the tests skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "heap_in_use.h"
#include "support/memory_benchmark.h"

namespace varok {
namespace bench {
namespace {

constexpr size_t kValues = 10000;

class MemoryBenchmark : public ::testing::Test {
 protected:
  void SetUp() override {
    const size_t before = HeapBytesInUse();
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 256; ++i) blocks.emplace_back(new char[4096]);
    if (HeapBytesInUse() < before + 256 * 4096)
      GTEST_SKIP() << "this process's heap keeps no statistics of its own";
  }
};

// Heap bytes per value: the block each value holds with what the heap adds to it (a header and
// rounding, less than 64 bytes here), and none for values that hold no block; the handles'
// bytes apart.
TEST_F(MemoryBenchmark, CountsEachValuesBlockAndItsHandleApart) {
  const MemorySummary summary =
      MeasureMemory({HeldInArray<std::unique_ptr<char[]>>(
                         "blocks", [](size_t) { return std::unique_ptr<char[]>(new char[100]); }),
                     HeldInArray<int>("numbers", [](size_t i) { return static_cast<int>(i); })},
                    kValues);
  ASSERT_EQ(summary.names.size(), 2u);
  EXPECT_GE(summary.heapBytes[0], 100.0);
  EXPECT_LT(summary.heapBytes[0], 164.0);
  EXPECT_EQ(summary.handleBytes[0], static_cast<double>(sizeof(std::unique_ptr<char[]>)));
  EXPECT_LT(summary.heapBytes[1], 0.5) << "the array of handles is allocated before the reading";
  EXPECT_EQ(summary.handleBytes[1], static_cast<double>(sizeof(int)));
}

// Values whose bytes outlive them would pass for cheap ones: such an alternative is refused, as
// is one that never says when its values start.
TEST_F(MemoryBenchmark, RefusesAlternativesThatLeaveBytesBehindOrNeverStart) {
  std::vector<void*> leaked;
  leaked.reserve(3 * kValues);
  HeldValues leaking{"leaking", 0, [&](size_t count, const std::function<void()>& start) {
                       start();
                       for (size_t i = 0; i < count; ++i) leaked.push_back(std::malloc(64));
                       return std::shared_ptr<void>();
                     }};
  EXPECT_THROW(MeasureMemory({leaking}, kValues), std::runtime_error);
  for (void* block : leaked) std::free(block);

  HeldValues neverStarting{"never starting", 0, [](size_t, const std::function<void()>&) {
                             return std::shared_ptr<void>();
                           }};
  EXPECT_THROW(MeasureMemory({neverStarting}, kValues), std::logic_error);
}

}  // namespace
}  // namespace bench
}  // namespace varok
