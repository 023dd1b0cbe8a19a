/*
 * Checks the exported allocation pair through the testing hooks. Block counts are compared with
 * one taken at the start of the test, so blocks already live do not matter. The failure plan stays
 * set between calls, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frame/testing_hooks.h"
#include "varok/exports.h"

namespace {

TEST(Memory, MallocGivesWritableBlocksAndFreeTakesThemBack) {
  int64_t live = vrk_testing_LiveBlocks();
  void* block = varok::vrk_malloc(100);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 100);
  EXPECT_EQ(vrk_testing_LiveBlocks(), live + 1);
  varok::vrk_free(block);
  EXPECT_EQ(vrk_testing_LiveBlocks(), live);
}

TEST(Memory, FreeOfNullDoesNothing) {
  int64_t live = vrk_testing_LiveBlocks();
  varok::vrk_free(nullptr);
  EXPECT_EQ(vrk_testing_LiveBlocks(), live);
}

TEST(Memory, MallocReportsExhaustionAsNull) {
  vrk_testing_FailAllocations(1, 1);  // the second request fails, the others succeed
  void* first = varok::vrk_malloc(8);
  void* second = varok::vrk_malloc(8);
  void* third = varok::vrk_malloc(8);
  // Cleared before the checks, so requests made from here on are not failed by the plan.
  vrk_testing_FailAllocations(0, 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(vrk_testing_FailedAllocations(), 0u);  // reset by the call above
  varok::vrk_free(first);
  varok::vrk_free(third);
}

}  // namespace
