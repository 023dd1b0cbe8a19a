// Where a guts class's payload moves from inside the object to a block of its own, found through
// the seam's count of live blocks: the tests of the classes that keep short payloads inline put
// their cases on both sides of it.
#ifndef VAROK_TESTS_VALUES_PAYLOAD_BOUNDARY_H
#define VAROK_TESTS_VALUES_PAYLOAD_BOUNDARY_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/testing_hooks.h"

namespace varok_test {

// The blocks that the object make(length) answers holds while it lives (it is released).
template <class Make>
int64_t BlocksHeld(Make make, uint32_t length) {
  const int64_t before = vrk_testing_LiveBlocks();
  auto* made = make(length);
  EXPECT_NE(made, nullptr) << "length " << length;
  const int64_t held = vrk_testing_LiveBlocks() - before;
  if (made) made->Release();
  EXPECT_EQ(vrk_testing_LiveBlocks(), before) << "length " << length << ": freed with the object";
  return held;
}

// The first payload length, up to `longest`, for which make(length) allocates the payload apart
// from the object: every shorter one must take one block (the object) and every longer one two.
// At least `fewest` lengths (0 to fewest - 1) must stay inside the object.
template <class Make>
uint32_t FirstSeparateLength(const std::string& what, Make make, uint32_t fewest,
                             uint32_t longest) {
  uint32_t first = longest + 1;
  for (uint32_t length = 0; length <= longest; ++length) {
    const int64_t held = BlocksHeld(make, length);
    if (first > longest && held == 2) first = length;
    EXPECT_EQ(held, length < first ? 1 : 2) << what << " of length " << length;
  }
  EXPECT_GE(first, fewest) << what << ": short payloads are kept inside the object";
  EXPECT_LE(first, longest) << what << ": long payloads get a block of their own";
  return first;
}

}  // namespace varok_test

#endif  // VAROK_TESTS_VALUES_PAYLOAD_BOUNDARY_H
