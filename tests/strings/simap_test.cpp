#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hand_made_text.h"
#include "strings/simap_body.h"
#include "support/leak_check.h"
#include "varok/astring.h"
#include "varok/debug_check.h"
#include "varok/name_map.h"

namespace varok {
namespace {

using varok_test::HandMadeText;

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
}

// The map's own text of `key` in `body` (which must hold it).
const SIMapBody::KeyText& StoredKey(const SIMapBody* body, const char* key) {
  const AString text(key);
  const auto entry = body->entries.find(SIMapBody::CallerKey(text));
  EXPECT_NE(entry, body->entries.end()) << key;
  return entry->first.text;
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
// map copies the characters into a text of its own whatever the count, takes no share of the
// key's buffer, and keeps its first spelling after the key has gone.
TEST_F(SIMapTest, TheMapKeepsItsOwnCopyOfEachKey) {
  for (const uint8_t count : {0, 1, 253, 254, 255}) {
    SCOPED_TRACE(testing::Message() << "share count " << int{count});
    Map map;
    {
      HandMadeText key("Height", count);
      SIMapInsert(map.handle(), &key.text(), 7);
      EXPECT_EQ(key.count(), count) << "no share of the caller's buffer";
      EXPECT_EQ(SIMapFind(map.handle(), &key.text()), 7);
      EXPECT_NE(StoredKey(map.body(), "height").data(), key.text().CStr());
    }
    EXPECT_EQ(map.Find("HEIGHT"), 7);
    EXPECT_EQ(StoredKey(map.body(), "height"), "Height");
  }
  // A key with a NUL inside is stored with all of its characters (its length, not its CStr).
  Map map;
  AString withNul;
  withNul.Assign("ab\0cd", 5);
  SIMapInsert(map.handle(), &withNul, 1);
  EXPECT_EQ(SIMapFind(map.handle(), &withNul), 1);
  EXPECT_EQ(map.Find("ab"), -1);
  const SIMapBody::KeyText& stored =
      map.body()->entries.find(SIMapBody::CallerKey(withNul))->first.text;
  EXPECT_EQ(stored, std::string_view("ab\0cd", 5));
}

// Lookups and sizes only read: a handle without a body stays without one, also a copy of one.
TEST_F(SIMapTest, LookupsGiveAHandleNoBody) {
  Map map;
  const AString key("x");
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_EQ(SIMapFind(map.handle(), &key), -1);
  EXPECT_FALSE(FindName(map.handle(), key));
  EXPECT_EQ(map.body(), nullptr);
  Map copy(SIMapCopy(map.handle()));
  EXPECT_EQ(copy.Size(), 0u);
  EXPECT_EQ(copy.body(), nullptr);
  map.Insert("x", 1);
  EXPECT_NE(map.body(), nullptr) << "the first insertion gives the body";
  EXPECT_EQ(copy.body(), nullptr);
}

// Nothing a lookup does needs memory: with every allocation failing, lookups, sizes and
// presence queries still answer, through handles with and without a body.
TEST_F(SIMapTest, LookupsAllocateNothing) {
  Map filled, empty;
  filled.Insert("Width", 4);
  filled.Insert("unset", -1);
  const AString width("WIDTH"), unset("unset"), absent("absent");
  vrk_testing_FailAllocations(0, 0xFFFFFFFFu);
  EXPECT_EQ(SIMapFind(filled.handle(), &width), 4);
  EXPECT_EQ(SIMapFind(filled.handle(), &absent), -1);
  EXPECT_EQ(filled.Size(), 2u);
  EXPECT_EQ(FindName(filled.handle(), unset).index, -1);
  EXPECT_TRUE(FindName(filled.handle(), unset));
  EXPECT_FALSE(FindName(filled.handle(), absent));
  EXPECT_EQ(SIMapFind(empty.handle(), &width), -1);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(vrk_testing_FailedAllocations(), 0u);
  vrk_testing_FailAllocations(0, 0);
}

// A presence query in place of a handle: 1 with the value written for a key the map holds (a
// stored -1 too), 0 with the value slot untouched for one it does not.
TEST_F(SIMapTest, APresenceQueryTellsAStoredMinusOneFromAMissingKey) {
  Map map;
  map.Insert("Width", 4);
  map.Insert("unset", -1);
  const struct {
    const char* key;
    int32_t answer;
    int32_t value;
  } cases[] = {{"width", 1, 4}, {"UNSET", 1, -1}, {"height", 0, 12345}, {"", 0, 12345}};
  for (const auto& c : cases) {
    SIMapQuery query = SIMapQuery::Of(map.body());
    query.value = 12345;
    const AString key(c.key);
    EXPECT_EQ(SIMapFind(query.AsHandle(), &key), c.answer) << "key \"" << c.key << "\"";
    EXPECT_EQ(query.value, c.value) << "key \"" << c.key << "\"";
  }
  EXPECT_EQ(map.Size(), 2u);
}

TEST_F(SIMapTest, CopiesShareTheBodyUntilAnInsertionThroughEither) {
  Map source;
  source.Insert("a", 1);
  Map copy(SIMapCopy(source.handle()));
  EXPECT_EQ(copy.body(), source.body());
  EXPECT_EQ(copy.Find("A"), 1);
  copy.Insert("A", 5);  // a key that is there already changes nothing
  EXPECT_EQ(copy.body(), source.body()) << "no private copy for an insertion that adds nothing";
  EXPECT_EQ(copy.Find("a"), 1);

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

// varok.dll links its own copy of libgcc. On 32-bit Windows its unwinder cannot reach frames of
// other modules, so an exception raised inside the library ends the process instead of reaching
// the caller; on 64-bit Windows the system's table-driven unwinding crosses modules.
constexpr bool kExceptionsLeaveTheLibrary = !(VRK_PLATFORM_WINDOWS && VRK_TARGET_32BIT);

// Fails the allocations of an insertion from each one on, through a handle alone on its body,
// through one that shares it, and through one without a body. Each failure raises std::bad_alloc
// and leaves every handle with its entries as they were.
TEST_F(SIMapTest, AnInsertionThatRunsOutOfMemoryChangesNothing) {
  if (kExceptionsLeaveTheLibrary == false)
    GTEST_SKIP() << "std::bad_alloc cannot leave 32-bit varok.dll";
  // A key too long to lie in its text object: a copy of the entries needs memory for its text.
  const char* const kLongKey = "a_key_of_more_than_fifteen_characters";
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared body" : "own body");
    Map map;
    for (const char* key : {"alpha", "beta", "gamma", "delta", kLongKey})
      map.Insert(key, static_cast<int32_t>(std::strlen(key)));
    auto other = std::make_unique<Map>(shared ? SIMapCopy(map.handle()) : SIMapCreate());
    SIMapBody* body = map.body();

    const AString key(std::string(50, 'k').c_str());
    uint32_t failures = 0;
    for (uint32_t skip = 0;; ++skip) {
      vrk_testing_FailAllocations(skip, 0xFFFFFFFFu);
      try {
        SIMapInsert(map.handle(), &key, 1);
      } catch (const std::bad_alloc&) {
        vrk_testing_FailAllocations(0, 0);
        ++failures;
        SCOPED_TRACE(testing::Message() << "allocations from " << skip << " on failed");
        EXPECT_EQ(map.body(), body);
        EXPECT_EQ(map.Size(), 5u);
        EXPECT_EQ(SIMapFind(map.handle(), &key), -1);
        EXPECT_EQ(map.Find("gamma"), 5);
        EXPECT_EQ(map.Find(kLongKey), static_cast<int32_t>(std::strlen(kLongKey)));
        continue;
      }
      break;
    }
    vrk_testing_FailAllocations(0, 0);
    // Own body: the entry and its key's text. Shared: also the body, five entries and the long
    // key's text.
    EXPECT_GE(failures, shared ? 9u : 2u);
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
  EXPECT_EQ(fresh.body(), nullptr);
}

// In checked builds a presence query given to a function that takes a handle ends the process
// naming that function.
TEST(SIMapDeathTest, APresenceQueryGivenInPlaceOfAHandleIsNamed) {
  if (!VAROK_DEBUG_CHECKS) GTEST_SKIP() << "checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SIMap map = SIMapCreate();
  const AString key("x");
  SIMapInsert(map, &key, 1);
  SIMapQuery query = SIMapQuery::Of(*map);
  const SIMap asked = query.AsHandle();
  EXPECT_DEATH(SIMapInsert(asked, &key, 2), "SIMapInsert: a SIMapQuery in place of a handle");
  EXPECT_DEATH(SIMapSize(asked), "SIMapSize: a SIMapQuery in place of a handle");
  EXPECT_DEATH(SIMapCopy(asked), "SIMapCopy: a SIMapQuery in place of a handle");
  EXPECT_DEATH(SIMapDestroy(asked), "SIMapDestroy: a SIMapQuery in place of a handle");
  EXPECT_EQ(SIMapFind(asked, &key), 1);
  SIMapDestroy(map);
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
