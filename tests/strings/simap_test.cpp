#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hand_made_text.h"
#include "support/leak_check.h"
#include "varok/astring.h"

namespace varok {
namespace {

using varok_test::HandMadeText;
using varok_test::ShareCountOf;

// A handle that is destroyed with its scope.
class Map {
 public:
  Map() : handle_(SIMapCreate()) {}
  explicit Map(SIMap handle) : handle_(handle) {}
  ~Map() { SIMapDestroy(handle_); }
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  SIMap handle() const { return handle_; }
  SIMapBody* body() const { return *handle_; }
  void Insert(const char* key, int32_t value) const {
    const AString text(key);
    SIMapInsert(handle_, &text, value);
  }
  int32_t Find(const char* key) const {
    const AString text(key);
    return SIMapFind(handle_, &text);
  }
  uint32_t Size() const { return SIMapSize(handle_); }

 private:
  SIMap handle_;
};

using SIMapTest = varok_test::LeakCheckTest;

TEST_F(SIMapTest, KeysDifferingInCaseAreOneKeyThatKeepsTheFirstSpellingAndValue) {
  Map map;
  const AString first("Width"), second("WIDTH");
  SIMapInsert(map.handle(), &first, 0);
  SIMapInsert(map.handle(), &second, 5);

  EXPECT_EQ(map.Size(), 1u);
  EXPECT_EQ(map.Find("width"), 0);
  // The entry's key is a share in the first key's buffer; the second key was not taken.
  EXPECT_EQ(ShareCountOf(first), 1);
  EXPECT_EQ(ShareCountOf(second), 0);
}

TEST_F(SIMapTest, LookupsOrderKeysIgnoringCaseWithShorterKeysFirst) {
  Map map;
  map.Insert("abc", 1);
  map.Insert("ab", 2);
  map.Insert("B", 3);
  map.Insert("", 4);
  map.Insert("a-z", -1);

  struct Case {
    const char* key;
    int32_t value;
  };
  const Case cases[] = {{"ABC", 1}, {"aB", 2},    {"b", 3},   {"", 4},  {"A-Z", -1},
                        {"a", -1},  {"abcd", -1}, {"bb", -1}, {"c", -1}};
  for (const Case& c : cases) EXPECT_EQ(map.Find(c.key), c.value) << "key \"" << c.key << "\"";
  EXPECT_EQ(map.Size(), 5u);
}

TEST_F(SIMapTest, ManyKeysInsertedInAnyOrderAreAllFound) {
  std::vector<int32_t> order(600);
  for (int32_t i = 0; i < 600; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));

  Map map;
  for (int32_t i : order) map.Insert(("Name" + std::to_string(i)).c_str(), i * 3);
  ASSERT_EQ(map.Size(), 600u);
  for (int32_t i = 0; i < 600; ++i)
    EXPECT_EQ(map.Find(("NAME" + std::to_string(i)).c_str()), i * 3) << i;
  EXPECT_EQ(map.Find("Name600"), -1);
  EXPECT_EQ(map.Find("Nam"), -1);
}

// The keys come from another module: own vrk_malloc buffers with share counts set by hand. The
// map takes a share while the count is below 254, copies the text otherwise, and gives the share
// back when it goes.
TEST_F(SIMapTest, InsertTakesASharePerTheKeysCountAndDestroyGivesItBack) {
  struct Case {
    uint8_t count;
    uint8_t countInMap;
  };
  const Case cases[] = {{0, 1}, {253, 254}, {254, 254}, {255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "share count " << int{c.count});
    HandMadeText key("Height", c.count);
    {
      Map map;
      SIMapInsert(map.handle(), &key.text(), 7);
      EXPECT_EQ(key.count(), c.countInMap);
      EXPECT_EQ(map.Find("HEIGHT"), 7);
      EXPECT_EQ(SIMapFind(map.handle(), &key.text()), 7);
    }
    EXPECT_EQ(key.count(), c.count);
  }
}

TEST_F(SIMapTest, AHandleGetsItsBodyOnFirstUse) {
  Map map;
  EXPECT_EQ(map.body(), nullptr);
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_NE(map.body(), nullptr);

  Map looked;
  EXPECT_EQ(looked.Find("x"), -1);
  EXPECT_NE(looked.body(), nullptr);
}

TEST_F(SIMapTest, CopiesShareTheBodyUntilAnInsertionThroughEither) {
  Map source;
  source.Insert("a", 1);
  Map copy(SIMapCopy(source.handle()));
  EXPECT_EQ(copy.body(), source.body());
  EXPECT_EQ(copy.Find("A"), 1);

  copy.Insert("b", 2);
  EXPECT_NE(copy.body(), source.body());
  EXPECT_EQ(source.Find("b"), -1);
  EXPECT_EQ(copy.Find("b"), 2);

  Map second(SIMapCopy(source.handle()));
  source.Insert("c", 3);
  EXPECT_EQ(second.Find("c"), -1);
  EXPECT_EQ(copy.Find("c"), -1);
  EXPECT_EQ(source.Find("c"), 3);
  EXPECT_EQ(second.Size(), 1u);
  EXPECT_EQ(source.Size(), 2u);
  EXPECT_EQ(copy.Size(), 2u);
}

TEST_F(SIMapTest, ACopyOutlivesItsSourceAsTheOnlyHolder) {
  auto source = std::make_unique<Map>();
  source->Insert("a", 1);
  Map copy(SIMapCopy(source->handle()));
  source.reset();

  SIMapBody* body = copy.body();
  copy.Insert("b", 2);
  EXPECT_EQ(copy.body(), body) << "a body held by one handle is changed in place";
  EXPECT_EQ(copy.Find("a"), 1);
  EXPECT_EQ(copy.Find("b"), 2);
}

TEST_F(SIMapTest, ACopyOfAHandleWithoutABodyHasNone) {
  Map source;
  Map copy(SIMapCopy(source.handle()));
  EXPECT_EQ(copy.body(), nullptr);
  source.Insert("a", 1);
  copy.Insert("b", 2);
  EXPECT_NE(copy.body(), source.body());
  EXPECT_EQ(source.Find("b"), -1);
  EXPECT_EQ(copy.Find("a"), -1);
}

TEST_F(SIMapTest, DestroyAcceptsNull) { SIMapDestroy(nullptr); }

TEST_F(SIMapTest, HandlesAreNullWhenNoCellCanBeAllocated) {
  vrk_testing_FailAllocations(0, 1);
  EXPECT_EQ(SIMapCreate(), nullptr);

  Map source;
  source.Insert("a", 1);
  vrk_testing_FailAllocations(0, 1);
  EXPECT_EQ(SIMapCopy(source.handle()), nullptr);
  vrk_testing_FailAllocations(0, 0);
  // Had the failed copy counted the body, it would outlive the source and the fixture would see it.
  SIMapBody* body = source.body();
  source.Insert("b", 2);
  EXPECT_EQ(source.body(), body) << "the body is still held by one handle";
}

TEST_F(SIMapTest, LookupsWithoutMemoryForABodyFindNothing) {
  Map map;
  const AString key("a");
  vrk_testing_FailAllocations(0, 2);
  EXPECT_EQ(SIMapFind(map.handle(), &key), -1);
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_EQ(map.body(), nullptr);
}

// varok.dll links its own copy of libgcc. On 32-bit Windows its unwinder cannot reach frames of
// other modules, so an exception raised inside the library ends the process instead of reaching
// the caller; on 64-bit Windows the system's table-driven unwinding crosses modules.
constexpr bool kExceptionsLeaveTheLibrary = !(VRK_PLATFORM_WINDOWS && VRK_TARGET_32BIT);

// Fails each allocation of an insertion in turn, through a handle alone on its body, through one
// that shares it, and through one without a body. Each failure raises std::bad_alloc and leaves
// every handle with its entries as they were.
TEST_F(SIMapTest, AnInsertionThatRunsOutOfMemoryChangesNothing) {
  if (kExceptionsLeaveTheLibrary == false)
    GTEST_SKIP() << "std::bad_alloc cannot leave 32-bit varok.dll";
  // An entry whose key buffer has count 254 must be copied, not shared, when the body is copied.
  HandMadeText crowded("Crowded", 253);
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared body" : "own body");
    Map map;
    for (const char* key : {"alpha", "beta", "gamma", "delta"})
      map.Insert(key, static_cast<int32_t>(std::strlen(key)));
    SIMapInsert(map.handle(), &crowded.text(), 99);
    auto other = std::make_unique<Map>(shared ? SIMapCopy(map.handle()) : SIMapCreate());
    SIMapBody* body = map.body();

    const AString key(std::string(50, 'k').c_str());  // a long key: the entry's copy shares it
    uint32_t failures = 0;
    for (uint32_t skip = 0;; ++skip) {
      vrk_testing_FailAllocations(skip, 1);
      try {
        SIMapInsert(map.handle(), &key, 1);
      } catch (const std::bad_alloc&) {
        vrk_testing_FailAllocations(0, 0);
        ++failures;
        SCOPED_TRACE(testing::Message() << "allocation " << skip << " failed");
        EXPECT_EQ(map.body(), body);
        EXPECT_EQ(map.Size(), 5u);
        EXPECT_EQ(SIMapFind(map.handle(), &key), -1);
        EXPECT_EQ(map.Find("gamma"), 5);
        EXPECT_EQ(map.Find("crowded"), 99);
        EXPECT_EQ(crowded.count(), 254);
        continue;
      }
      break;
    }
    vrk_testing_FailAllocations(0, 0);
    EXPECT_GE(failures, shared ? 3u : 1u) << "body, entries and the crowded key each need memory";
    EXPECT_EQ(map.Size(), 6u);
    EXPECT_EQ(SIMapFind(map.handle(), &key), 1);
    if (shared) {
      EXPECT_EQ(SIMapFind(other->handle(), &key), -1);
    }
    other.reset();
  }

  Map fresh;
  const AString key("a");
  vrk_testing_FailAllocations(0, 1);
  EXPECT_THROW(SIMapInsert(fresh.handle(), &key, 1), std::bad_alloc);
  vrk_testing_FailAllocations(0, 0);
  EXPECT_EQ(fresh.Size(), 0u);
}

TEST(SIMapDeathTest, WhereExceptionsCannotLeaveTheLibraryRunningOutOfMemoryEndsTheProcess) {
  if (kExceptionsLeaveTheLibrary) GTEST_SKIP() << "std::bad_alloc reaches the caller here";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SIMap map = SIMapCreate();
        const AString key("a");
        vrk_testing_FailAllocations(0, 1);
        SIMapInsert(map, &key, 1);
      },
      "");
}

}  // namespace
}  // namespace varok
