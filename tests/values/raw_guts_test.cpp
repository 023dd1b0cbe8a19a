/*
 * Tests the guts that hold a block of bytes: they keep a private copy, accept an empty block,
 * order by unsigned bytes and need a single allocation. Some tests use the object directly and
 * release it themselves; others wrap it in a VarData, which then owns the reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/testing_hooks.h"
#include "support/allocation_failures.h"
#include "support/leak_check.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

// Adopt requires GutsFlag in the kind.
constexpr uint16_t KindRaw = GutsFlag | 8;

using RawGutsTest = varok_test::LeakCheckTest;
using Bytes = std::vector<uint8_t>;

// The returned value takes over the creation reference, so callers have nothing to release.
VarData RawValue(const Bytes& bytes) {
  return VarData::Adopt(KindRaw, NewRawGuts(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

TEST_F(RawGutsTest, KeepsItsOwnCopyOfTheBlock) {
  // The zero inside the last block would expose a copy that stops at a zero byte.
  for (Bytes block : {Bytes{}, Bytes{0x00}, Bytes{0x10, 0x00, 0xFF, 0x7F}}) {
    Bytes original = block;
    IVarDataRaw* guts = NewRawGuts(block.data(), static_cast<uint32_t>(block.size()));
    ASSERT_NE(guts, nullptr) << block.size() << " bytes";
    // XOR with a non-zero constant changes every byte, for example 0x10 to 0x4A, so a shared
    // buffer could not still match the original.
    for (uint8_t& byte : block) byte ^= 0x5A;  // the caller's block changes; the copy must not

    const uint8_t* bytes = nullptr;
    // No case has 99 bytes, so a length left unwritten is noticed.
    uint32_t length = 99;
    EXPECT_TRUE(guts->GetBytes(&bytes, &length));
    ASSERT_NE(bytes, nullptr) << "also an empty block has a buffer";
    EXPECT_NE(bytes, block.data());
    ASSERT_EQ(length, original.size());
    EXPECT_EQ(Bytes(bytes, bytes + length), original);
    // True whatever the content, even for an empty block or a lone zero byte.
    EXPECT_TRUE(guts->ToBool()) << length << " bytes";
    EXPECT_EQ(guts->ToDouble(), 0.0) << length << " bytes";
    EXPECT_EQ(guts->Release(), 0u);
  }
}

TEST_F(RawGutsTest, AcceptsANullAddressForAnEmptyBlock) {
  IVarDataRaw* guts = NewRawGuts(nullptr, 0);
  ASSERT_NE(guts, nullptr);
  const uint8_t* bytes = nullptr;
  uint32_t length = 99;
  EXPECT_TRUE(guts->GetBytes(&bytes, &length));
  EXPECT_EQ(length, 0u);
  guts->Release();
}

// The first differing byte decides before length does: 01 03 follows 01 02 FF although it is
// shorter. 80 against 7F would come out reversed if bytes were compared as signed. Swapping the
// sides must negate the result exactly.
TEST_F(RawGutsTest, OrdersAsUnsignedBytesWithAProperPrefixFirst) {
  struct Case {
    const char* name;
    Bytes left, right;
    int32_t expected;
  } cases[] = {
      {"empty vs empty", {}, {}, 0},
      {"empty vs 00", {}, {0x00}, -1},
      {"01 02 vs 01 02", {0x01, 0x02}, {0x01, 0x02}, 0},
      {"01 02 vs 01 02 00", {0x01, 0x02}, {0x01, 0x02, 0x00}, -1},
      {"01 03 vs 01 02 FF", {0x01, 0x03}, {0x01, 0x02, 0xFF}, 1},
      {"80 vs 7F", {0x80}, {0x7F}, 1},
      {"00 FF vs 01", {0x00, 0xFF}, {0x01}, -1},
  };
  for (const Case& c : cases) {
    VarData left = RawValue(c.left), right = RawValue(c.right);
    EXPECT_EQ(left.Compare(right), c.expected) << c.name;
    EXPECT_EQ(right.Compare(left), -c.expected) << c.name << ", reversed";
  }
}

// The bytes lie right behind the object's fields, in its one block: each copy is exact, ends
// where the block ends (the checked builds' sanitizers see any byte written past it) and leaves
// the object's fields alone (its count and length, which a copy placed too early would
// overwrite); the one allocation made fails cleanly.
TEST_F(RawGutsTest, BlocksOfAnyLengthAreCopiedIntoTheObjectsOneBlock) {
  for (uint32_t length : {0u, 1u, 3u, 4u, 16u, 17u, 100u, 4096u}) {
    Bytes block(length);
    // Counts down from 0xFF and wraps every 256 bytes, so neighbouring bytes differ and a shifted
    // copy does not match.
    for (uint32_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(0xFF - i);
    IVarDataRaw* guts = NewRawGuts(block.data(), length);
    ASSERT_NE(guts, nullptr) << length << " bytes";
    const uint8_t* bytes = nullptr;
    uint32_t got = 0;
    EXPECT_TRUE(guts->GetBytes(&bytes, &got));
    EXPECT_EQ(got, length);
    EXPECT_EQ(Bytes(bytes, bytes + got), block) << length << " bytes";
    // A count overwritten by the copied bytes would give a wrong answer here.
    EXPECT_EQ(guts->AddRef(), 2u) << length << " bytes";
    EXPECT_EQ(guts->Release(), 1u);
    // Adopt takes over the remaining reference, so the object is gone after this statement and
    // must not be used again.
    EXPECT_EQ(RawValue(block).Compare(VarData::Adopt(KindRaw, guts)), 0) << length << " bytes";
    // The 1 is the number of allocations a creation makes, since object and bytes share a block.
    varok_test::ExpectNullOnEachFailedAllocation(std::to_string(length) + " bytes", 1,
                                                 [&] { return NewRawGuts(block.data(), length); });
  }
}

}  // namespace
}  // namespace varok
