// Texts, name maps and tables shared by many threads under the rule every type keeps: any number
// of threads may read one object, copy it and drop their copies at once; a thread that writes an
// object has it to itself. The threads of a case are started together, round after round, so
// that the counts which copies share are changed side by side. Under ThreadSanitizer and
// AddressSanitizer (the sanitizer presets) a count changed plainly shows as a data race or a use
// after free; in the other builds a lost count shows as a wrong count, a leak or a crash.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hand_made_text.h"
#include "support/leak_check.h"
#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/name_map.h"
#include "varok/table.h"

namespace varok {
namespace {

using varok_test::ShareCountOf;

constexpr unsigned kThreads = 8;

// Holds every arriving thread until `count` have arrived; then opens for all of them and closes
// again for the next round.
class Barrier {
 public:
  explicit Barrier(unsigned count) : count_(count) {}
  void Arrive() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t round = round_;
    if (++arrived_ == count_) {
      arrived_ = 0;
      ++round_;
      opened_.notify_all();
      return;
    }
    opened_.wait(lock, [&] { return round_ != round; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  const unsigned count_;
  unsigned arrived_ = 0;
  uint64_t round_ = 0;
};

// What the threads found wrong, one list per thread (each writes only its own), reported by the
// test's thread after they have ended.
class Faults {
 public:
  void Expect(unsigned thread, bool held, const char* what) {
    if (!held && lists_[thread].size() < 5) lists_[thread].push_back(what);
  }
  void Report() const {
    for (unsigned t = 0; t < kThreads; ++t)
      for (const std::string& what : lists_[t]) ADD_FAILURE() << "thread " << t << ": " << what;
  }

 private:
  std::vector<std::vector<std::string>> lists_ = std::vector<std::vector<std::string>>(kThreads);
};

// Runs body(t) on threads t = 0 to kThreads - 1 at once and waits for all of them.
void OnThreads(const std::function<void(unsigned)>& body) {
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& thread : threads) thread.join();
}

using AcrossThreads = varok_test::LeakCheckTest;

NamedValue OrderTable() {
  return BuildTable("Order", {"item", "qty", "price"}, {{"pen", 3, 1.5}, {"ink", 1, 7.25}});
}

// Lookups of present and absent names in one const table, one whose names handle has no body,
// and one const NameMap: none of them may write anything that the others read.
TEST_F(AcrossThreads, OneConstTableIsReadByNameOnEveryThread) {
  const NamedValue table = OrderTable();
  const NamedValue bare;  // its names handle has no body
  NameMap filling{"item", "qty", "price"};
  filling.Insert("unset", -1);
  const NameMap& names = filling;
  Barrier start(kThreads);
  Faults faults;
  OnThreads([&](unsigned t) {
    start.Arrive();
    for (uint32_t i = 0; i < 2000; ++i) {
      const uint32_t r = (i + t) % 2;
      faults.Expect(t, Member(table, r, "QTY").ToDouble() == (r == 0 ? 3.0 : 1.0), "Member qty");
      faults.Expect(t, Member(table, r, "discount").Kind() == KindMissing, "Member discount");
      const FoundIndex price = FindMember(table, "Price");
      faults.Expect(t, price.found && price.index == 2, "FindMember price");
      faults.Expect(t, !FindMember(table, "discount"), "FindMember discount");
      const FoundIndex unset = names.Find("UNSET");
      faults.Expect(t, unset.found && unset.index == -1, "NameMap::Find of a stored -1");
      faults.Expect(t, names.Find("item").index == 0, "NameMap::Find item");
      faults.Expect(t, !names.Find("discount"), "NameMap::Find discount");
      faults.Expect(t, bare.MemberIndex("item") == -1, "MemberIndex without a body");
      faults.Expect(t, SIMapSize(bare.names) == 0, "SIMapSize without a body");
      faults.Expect(t, !FindMember(bare, "item"), "FindMember without a body");
    }
  });
  faults.Report();
  EXPECT_EQ(SIMapSize(table.names), 3u);
  EXPECT_EQ(names.Size(), 4u);
  EXPECT_EQ(*bare.names, nullptr) << "no lookup gave the handle a body";
}

// Each thread copies one table again and again, reads its copy, sometimes inserts a name into it
// (a copy is its thread's own to change), and drops it; the copies share the table's names body.
TEST_F(AcrossThreads, CopiesOfOneTableAreUsedAndDroppedEachOnItsOwnThread) {
  const NamedValue table = OrderTable();
  Barrier start(kThreads);
  Faults faults;
  OnThreads([&](unsigned t) {
    start.Arrive();
    for (uint32_t i = 0; i < 1000; ++i) {
      NamedValue mine(table);
      const NamedValue second = mine;
      faults.Expect(t, Member(mine, 1, "price").ToDouble() == 7.25, "Member price of a copy");
      faults.Expect(t, !FindMember(second, "discount"), "FindMember discount of a copy");
      faults.Expect(t, FindMember(second, "ITEM").index == 0, "FindMember item of a copy");
      if (i % 3 == t % 3) {
        const AString extra("extra");
        SIMapInsert(mine.names, &extra, 9);
        faults.Expect(t, FindMember(mine, "Extra").index == 9, "a name inserted into a copy");
        faults.Expect(t, !FindMember(second, "extra"), "the other copy keeps its names");
      }
    }
  });
  faults.Report();
  EXPECT_FALSE(FindMember(table, "extra"));
  EXPECT_EQ(SIMapSize(table.names), 3u);
}

// One text copied from every thread at once, 40 copies each (half of them copies of a copy):
// more than the 255 holders a buffer may have, so the buffer fills up to count 254 exactly and
// the later copies take buffers of their own. Dropping every copy brings the count back to 0.
TEST_F(AcrossThreads, OneTextIsCopiedAndTheCopiesDroppedOnEveryThread) {
  const AString text("a text that every thread copies");
  constexpr unsigned kCopiesEach = 40;
  static_assert(kThreads * kCopiesEach > AString::kMostShares, "the buffer fills up");
  Barrier step(kThreads + 1);  // the test's thread looks at the count between the steps
  std::atomic<unsigned> sharing{0};
  std::vector<std::thread> threads;
  Faults faults;
  constexpr unsigned kRounds = 100;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (unsigned round = 0; round < kRounds; ++round) {
        std::vector<AString> copies;
        copies.reserve(kCopiesEach);
        step.Arrive();  // copy
        for (unsigned c = 0; c < kCopiesEach; ++c) {
          if (c % 2 == 0)
            copies.emplace_back(text);
          else
            copies.emplace_back(copies.back());
        }
        unsigned shares = 0;
        for (const AString& copy : copies) {
          shares += copy.CStr() == text.CStr();
          faults.Expect(t, copy == text && copy.Length() == text.Length(), "a copy's text");
        }
        sharing += shares;
        step.Arrive();  // counted
        step.Arrive();  // drop
        copies.clear();
        step.Arrive();  // dropped
      }
    });
  }
  for (unsigned round = 0; round < kRounds; ++round) {
    step.Arrive();
    step.Arrive();
    EXPECT_EQ(sharing.load(), AString::kMostShares) << "round " << round;
    EXPECT_EQ(ShareCountOf(text), AString::kMostShares) << "round " << round;
    sharing = 0;
    step.Arrive();
    step.Arrive();
    EXPECT_EQ(ShareCountOf(text), 0) << "round " << round;
  }
  for (std::thread& thread : threads) thread.join();
  faults.Report();
}

// Handles that share one body, each given to its own thread, which looks names up through it,
// copies it, inserts through it (detaching it, or finding the name there already) or destroys it
// at once, while the test's thread destroys the handle it made them from. Whichever handle goes
// last destroys the body; an insertion may find its handle the body's last holder by then.
TEST_F(AcrossThreads, HandlesSharingOneBodyAreCopiedChangedAndDestroyedOnManyThreads) {
  std::vector<AString> keys;
  for (int k = 0; k < 16; ++k) keys.emplace_back(("Name" + std::to_string(k)).c_str());
  const AString added("added"), absent("absent");
  std::vector<SIMap> handles(kThreads);
  Barrier step(kThreads + 1);
  Faults faults;
  constexpr unsigned kRounds = 300;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (unsigned round = 0; round < kRounds; ++round) {
        step.Arrive();  // handles[t] is this thread's
        const SIMap mine = handles[t];
        switch ((t + round) % 4) {
          case 0: {  // read, and copy the handle
            bool all = true;
            for (size_t k = 0; k < keys.size(); ++k)
              all = all && SIMapFind(mine, &keys[k]) == static_cast<int32_t>(k);
            faults.Expect(t, all, "every key of a shared body");
            faults.Expect(t, !FindName(mine, absent), "an absent name in a shared body");
            const SIMap again = SIMapCopy(mine);
            faults.Expect(t, SIMapSize(again) == 16, "the size through a copy");
            SIMapDestroy(again);
            break;
          }
          case 1:  // a new name: the handle detaches, or finds itself the last holder
            SIMapInsert(mine, &added, 99);
            faults.Expect(t, SIMapFind(mine, &added) == 99, "the inserted name");
            faults.Expect(t, SIMapFind(mine, &keys[7]) == 7, "a key after the insertion");
            faults.Expect(t, SIMapSize(mine) == 17, "the size after the insertion");
            break;
          case 2:  // a name that is there already: nothing changes
            SIMapInsert(mine, &keys[3], -5);
            faults.Expect(t, SIMapFind(mine, &keys[3]) == 3, "a key inserted again");
            faults.Expect(t, SIMapSize(mine) == 16, "the size after inserting a present key");
            break;
          default:  // destroyed at once
            break;
        }
        SIMapDestroy(mine);
        step.Arrive();  // done
      }
    });
  }
  for (unsigned round = 0; round < kRounds; ++round) {
    const SIMap source = SIMapCreate();
    for (size_t k = 0; k < keys.size(); ++k) SIMapInsert(source, &keys[k], static_cast<int32_t>(k));
    for (SIMap& handle : handles) handle = SIMapCopy(source);
    step.Arrive();
    SIMapDestroy(source);
    step.Arrive();
  }
  for (std::thread& thread : threads) thread.join();
  faults.Report();
  for (const AString& key : keys) EXPECT_EQ(ShareCountOf(key), 0) << key.CStr();
}

}  // namespace
}  // namespace varok
