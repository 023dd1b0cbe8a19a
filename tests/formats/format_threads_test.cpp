// The format exports from many threads at once: checks beside checks, registrations (new names
// and replacements under a registered name) and clears. Every answer must be one the registry
// gives either before or after a concurrent change, and a check beside the clear that empties
// the registry must never read what the clear released. Run under ThreadSanitizer and
// AddressSanitizer (the sanitizer presets), these are also the checks for data races and for
// reads of released prototypes and names maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "frame/testing_hooks.h"
#include "support/ref_count_probe.h"
#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/formats.h"
#include "varok/named_value.h"
#include "varok/table.h"

namespace varok {
namespace {

using namespace varok_test;

using FormatCheckStress = RegistryTest;

constexpr unsigned kCheckers = 8;

// Two layouts of format "A" that a writer swaps back and forth: one member "x" holding a double,
// or one member "y" holding a boolean. A value that knows both members (x a double, y a boolean)
// conforms to either; a check that paired one layout's prototype with the other's names map
// would find the prototype's member missing from the format's map and answer false.
NamedValue LayoutX(const char* name) { return Table(name, {"x"}, {{Double(0)}}); }
NamedValue LayoutY(const char* name) { return Table(name, {"y"}, {{Bool(false)}}); }
NamedValue BothMembers() { return Table("A", {"x", "y"}, {{Double(1), Bool(true)}}); }

// One checking thread: checks `value` against `name` until told to stop, recording every answer.
// The main thread reads `answers` only after the join; meanwhile it watches the two atomics.
struct Checker {
  std::vector<bool> answers;
  std::atomic<size_t> checks{0};
  std::atomic<bool> lastAnswer{false};

  void Run(const char* name, const NamedValue& value, const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
      const bool conforms = VDTCheckFormat(name, &value);
      answers.push_back(conforms);
      lastAnswer.store(conforms);
      checks.fetch_add(1);
    }
  }
};

// Runs kCheckers checkers of `value` against `name` for as long as this lives.
class CheckingThreads {
 public:
  explicit CheckingThreads(const NamedValue& value, const char* name = "A") : checkers_(kCheckers) {
    for (Checker& checker : checkers_)
      threads_.emplace_back(&Checker::Run, &checker, name, std::cref(value), std::cref(stop_));
  }
  ~CheckingThreads() { Join(); }

  // The fewest checks any checker has made so far.
  size_t Checks() const {
    size_t fewest = SIZE_MAX;
    for (const Checker& checker : checkers_) fewest = std::min(fewest, checker.checks.load());
    return fewest;
  }
  // Waits until every checker has made `checks` checks.
  void AwaitChecks(size_t checks) const {
    while (Checks() < checks) std::this_thread::yield();
  }
  // Waits until the first checker's latest answer, made after this call, is false.
  void AwaitFalse() const {
    const size_t from = checkers_[0].checks.load();
    while (checkers_[0].checks.load() <= from || checkers_[0].lastAnswer.load())
      std::this_thread::yield();
  }
  // Stops and joins the threads; answers every checker's answers, in order.
  std::vector<std::vector<bool>> Join() {
    stop_.store(true);
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
    std::vector<std::vector<bool>> answers;
    for (const Checker& checker : checkers_) answers.push_back(checker.answers);
    return answers;
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<Checker> checkers_;
  std::vector<std::thread> threads_;
};

// True when `answers` is some trues followed by falses only: nothing conformed again once the
// format was gone.
bool TrueThenFalse(const std::vector<bool>& answers) {
  size_t i = 0;
  while (i < answers.size() && answers[i]) ++i;
  while (i < answers.size() && !answers[i]) ++i;
  return i == answers.size();
}

TEST_F(FormatCheckStress, ChecksRaceAddsReplacementsAndTheFinalClear) {
  VDTStartFormats();
  {
    const NamedValue x = LayoutX("A");
    const NamedValue y = LayoutY("a");  // the same entry, in another case
    VDTAddFormat(&x, 0);
    const NamedValue value = BothMembers();
    CheckingThreads checking(value);

    // Replacements under "A", new names beside it, and starts and clears that never bring the
    // count to 0: "A" stays registered throughout, in one layout or the other.
    std::vector<NamedValue> others;
    checking.AwaitChecks(1);
    for (unsigned round = 0; round < 400 || checking.Checks() < 400; ++round) {
      VDTAddFormat(round % 2 ? &x : &y, 0);
      if (round % 8 == 0 && round < 400) {
        others.push_back(LayoutX(("B" + std::to_string(round)).c_str()));
        VDTAddFormat(&others.back(), 1);
      }
      VDTStartFormats();
      VDTClearFormats();
    }
    VDTClearFormats();  // the count reaches 0: the registry is emptied while checks run
    checking.AwaitFalse();
    const std::vector<std::vector<bool>> answers = checking.Join();

    for (unsigned t = 0; t < kCheckers; ++t) {
      ASSERT_FALSE(answers[t].empty()) << "checker " << t;
      EXPECT_TRUE(answers[t].front()) << "checker " << t << ": \"A\" was registered from the start";
      EXPECT_TRUE(TrueThenFalse(answers[t]))
          << "checker " << t << ": a check saw half of a replacement, or a format after the clear";
    }
    EXPECT_FALSE(VDTCheckFormat("A", &value)) << "the clear emptied the registry";
    EXPECT_FALSE(VDTCheckFormat("B0", &others.front()));
  }
}

// The prototype is the registry's alone (the registering value is gone), so the clear destroys
// it, its records and its texts while checks are reading it; a check that read on after the
// clear released them would be a read of freed memory, which AddressSanitizer reports.
TEST_F(FormatCheckStress, ACheckBesideTheClearNeverReadsAReleasedPrototype) {
  const NamedValue value = BothMembers();
  for (unsigned round = 0; round < 20; ++round) {
    const int64_t liveBefore = vrk_testing_LiveBlocks();
    VDTStartFormats();
    {
      const NamedValue format = Table("A", {"x", "y"}, {{Double(0), Bool(false)}, {Missing()}});
      VDTAddFormat(&format, 0);
    }
    CheckingThreads checking(value);
    checking.AwaitChecks(1);
    VDTClearFormats();
    checking.AwaitFalse();
    const std::vector<std::vector<bool>> answers = checking.Join();

    for (unsigned t = 0; t < kCheckers; ++t)
      EXPECT_TRUE(TrueThenFalse(answers[t])) << "round " << round << ", checker " << t;
    EXPECT_EQ(vrk_testing_LiveBlocks(), liveBefore)
        << "round " << round << ": the clear released the prototype and its names";
  }
}

// Registrations of new names and replacements on one thread, starts and clears on another: each
// entry's key, prototype and names are the registry's own, so whichever thread lets go of them
// last frees them, once, and nothing is left once the registry is emptied (the fixture counts).
TEST_F(FormatCheckStress, RegistrationsRacingClearsLeaveNothingBehind) {
  std::vector<NamedValue> formats;
  for (int i = 0; i < 8; ++i) formats.push_back(LayoutX(("K" + std::to_string(i)).c_str()));
  std::atomic<bool> stop{false};
  std::thread clearing([&stop] {
    while (!stop.load()) {
      VDTStartFormats();
      VDTClearFormats();
    }
  });
  for (int round = 0; round < 4000; ++round) VDTAddFormat(&formats[round % formats.size()], 0);
  stop.store(true);
  clearing.join();
  EmptyRegistry();
  for (const NamedValue& format : formats)
    EXPECT_EQ(RefCount(format.value.Guts()), 1u) << "the emptied registry holds no reference";
}

// One NamedValue registered from eight threads at once: each registration reads it (copies its
// value and its names handle) while the others do, and the registry ends with one entry holding
// one reference.
TEST_F(FormatCheckStress, OneValueRegisteredFromManyThreadsAtOnce) {
  const NamedValue format = Table("Many", {"a", "b"}, {{Double(0), Ansi("t")}});
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kCheckers; ++t)
    threads.emplace_back([&format] {
      for (int i = 0; i < 300; ++i) VDTAddFormat(&format, 0);
    });
  for (std::thread& thread : threads) thread.join();
  const NamedValue value = Table("many", {"b", "a"}, {{Ansi("u"), Double(1)}});
  EXPECT_TRUE(VDTCheckFormat("Many", &value));
  EXPECT_EQ(RefCount(format.value.Guts()), 2u) << "one entry, one reference of the registry's";
}

// A client makes its keys, its table and copies of it on its own thread, registers the table and
// drops everything again, while another thread replaces that format and empties the registry:
// what the registry lets go of on its thread is its own (the names it shares with the client
// counted atomically, the keys the map's own), never a count the client changes on its thread.
TEST_F(FormatCheckStress, AClientsKeysAndCopiesDroppedWhileTheRegistryClearsAndReplaces) {
  std::atomic<bool> stop{false};
  std::thread registry([&stop] {
    const NamedValue replacement = LayoutY("Client");
    while (!stop.load()) {
      VDTStartFormats();
      VDTAddFormat(&replacement, 0);
      VDTClearFormats();
    }
  });
  for (int round = 0; round < 2000; ++round) {
    const AString x("x"), label("label");
    NamedValue table;
    table.value = Sequence({Sequence({Ansi("Client"), Ansi("x"), Ansi("label")}),
                            Record({Double(round), Ansi("row")})});
    SIMapInsert(table.names, &x, 0);
    SIMapInsert(table.names, &label, 1);
    VDTAddFormat(&table, 0);
    {
      const NamedValue copy(table);
      NamedValue assigned;
      assigned = copy;
      const AString keyCopy(x);
      EXPECT_EQ(assigned.MemberIndex(keyCopy), 0) << "round " << round;
    }
  }  // the keys, the table and its names go here, on this thread
  stop.store(true);
  registry.join();
}

// Checks of a value whose names handle was never used, on many threads: a lookup through it
// answers -1 without giving it a body, so the checks write nothing, race on nothing, and leave
// no body behind.
TEST_F(FormatCheckStress, ChecksOfAValueWhoseNamesHandleHasNoBodyWriteNothing) {
  const NamedValue format = Table("E", {"m"}, {{Double(0)}});
  VDTAddFormat(&format, 0);
  NamedValue value;  // its handle has no body
  value.value = Sequence({Sequence({Ansi("E"), Ansi("m")}), Record({Double(1)})});
  ASSERT_EQ(*value.names, nullptr);
  std::vector<std::thread> threads;
  std::atomic<int> conforming{0};
  for (unsigned t = 0; t < kCheckers; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        if (VDTCheckFormat("E", &value)) conforming.fetch_add(1);
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(conforming.load(), 0) << "the value's map knows no member";
  EXPECT_EQ(*value.names, nullptr) << "the checks gave the handle a body";
}

// A table registered through the layer is a snapshot: rows the caller adds to its own table
// afterwards (growing, and so moving, the table's element block) are neither seen nor raced by
// the checks that run meanwhile.
TEST_F(FormatCheckStress, RowsAddedToATableRegisteredThroughTheLayerWhileChecksRun) {
  TableBuilder growing("Grow", {"x", "label"});
  growing.AddRow({1.0, "first"});
  RegisterFormat(growing.Table(), false);
  const NamedValue value = BuildTable("GROW", {"label", "x"}, {{"one", 2.0}});
  CheckingThreads checking(value, "Grow");
  checking.AwaitChecks(1);
  for (int row = 0; row < 2000; ++row) growing.AddRow({"not a number", true});
  checking.AwaitChecks(checking.Checks() + 1);
  const std::vector<std::vector<bool>> answers = checking.Join();
  for (unsigned t = 0; t < kCheckers; ++t)
    EXPECT_EQ(std::count(answers[t].begin(), answers[t].end(), false), 0)
        << "checker " << t << ": a check saw a row added after the registration";
  EXPECT_EQ(RecordCount(growing.Table().value), 2001u);
}

}  // namespace
}  // namespace varok
