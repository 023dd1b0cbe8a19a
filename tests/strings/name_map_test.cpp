// NameMap, the owning SIMap handle, and FindName, which tells a missing name from a stored -1.
#include "varok/name_map.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/leak_check.h"

namespace varok {
namespace {

using NameMapTest = varok_test::LeakCheckTest;

TEST_F(NameMapTest, FindTellsAMissingNameFromAStoredMinusOne) {
  NameMap names;
  names.Insert("Width", 0);
  names.Insert("unset", -1);
  names.Insert("WIDTH", 5);  // the same key: Width keeps 0
  const struct {
    const char* name;
    bool found;
    // Both "UNSET" and "height" answer index -1, so only the found flag separates a stored -1 from
    // a missing name.
    int32_t index;
  } cases[] = {{"width", true, 0}, {"UNSET", true, -1}, {"height", false, -1}};
  for (const auto& c : cases) {
    const FoundIndex found = names.Find(c.name);
    EXPECT_EQ(found.found, c.found) << c.name;
    EXPECT_EQ(found.index, c.index) << c.name;
  }
  EXPECT_EQ(names.Size(), 2u) << "the lookups added nothing";
  // The temporary map lives until the full expression ends, so its handle is still valid while
  // FindName runs.
  EXPECT_FALSE(FindName(NameMap().Handle(), "x")) << "a map without a body";
}

TEST_F(NameMapTest, CopiesShareUntilOneInsertsAndMovesHandOverTheHandle) {
  NameMap first{"x", "y"};
  // The list constructor numbers names by position: x gets 0 and y gets 1.
  EXPECT_EQ(first.Find("Y").index, 1);
  NameMap copy = first;
  copy.Insert("z", 2);
  EXPECT_FALSE(first.Find("z")) << "the copy detached its own body";
  EXPECT_EQ(copy.Size(), 3u);
  // Read the handle before the move, because afterwards it has to be found in the new owner.
  const SIMap handle = copy.Handle();
  NameMap moved = std::move(copy);
  EXPECT_EQ(moved.Handle(), handle);
  // Before this assignment first had no z, so finding 2 shows that it took over the entries of
  // moved.
  first = moved;
  EXPECT_EQ(first.Find("z").index, 2);
}

}  // namespace
}  // namespace varok
