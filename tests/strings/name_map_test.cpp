// NameMap, the owning SIMap handle, and FindName, which tells a missing name from a stored -1.
#include "varok/name_map.h"

#include <gtest/gtest.h>

#include <utility>

#include "frame/testing_hooks.h"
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
    int32_t index;
  } cases[] = {{"width", true, 0}, {"UNSET", true, -1}, {"height", false, -1}};
  for (const auto& c : cases) {
    const FoundIndex found = names.Find(c.name);
    EXPECT_EQ(found.found, c.found) << c.name;
    EXPECT_EQ(found.index, c.index) << c.name;
  }
  EXPECT_EQ(names.Size(), 2u) << "the lookups added nothing";
  const NameMap fresh;
  EXPECT_FALSE(FindName(fresh.Handle(), "x")) << "a map without a body";
  EXPECT_EQ(*fresh.Handle(), nullptr) << "and it stays without one";
  EXPECT_FALSE(FindName(nullptr, "x")) << "no handle at all";
}

// A moved-from map holds no handle: it reads as empty, copies as empty, can be assigned and
// destroyed, and its next insertion gives it a handle of its own (or raises without memory).
TEST_F(NameMapTest, AMovedFromMapReadsAsEmptyAndTakesInsertions) {
  NameMap source{"x"};
  const NameMap taken = std::move(source);
  EXPECT_EQ(source.Handle(), nullptr);
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_FALSE(source.Find("x"));
  const NameMap copyOfNothing = source;
  EXPECT_EQ(copyOfNothing.Size(), 0u);

  source.Insert("y", 1);
  EXPECT_EQ(source.Find("Y").index, 1);
  EXPECT_FALSE(taken.Find("y")) << "a new handle, not the one moved away";
  EXPECT_EQ(taken.Find("x").index, 0);

  NameMap again = std::move(source);
  source = taken;
  EXPECT_EQ(source.Find("x").index, 0) << "a moved-from map assigned to";
  NameMap emptied = std::move(again);
  const AString z("z");
  vrk_testing_FailAllocations(0, 1);
  EXPECT_THROW(again.Insert(z, 2), std::bad_alloc) << "no handle cell";
  vrk_testing_FailAllocations(0, 0);
  EXPECT_EQ(again.Size(), 0u);
  EXPECT_EQ(emptied.Find("y").index, 1);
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
