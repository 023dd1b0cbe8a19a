// The registry when a handle value it was given names something else by the time it uses it:
// Windows hands a closed handle's value out again at once (the layer does the same here on
// Linux, switched on for these tests). Each case closes a handle, makes a new one take its
// value, and shows that the registry closes no handle but its own, each of them once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "support/test_thread.h"
#include "threads/thread_registry.h"

namespace varok {
namespace {

using varok_test::Latch;
using varok_test::TestThread;

// New handles take the values of closed ones for the life of the object (on Linux; Windows
// always does).
class ValueReuse {
 public:
  ValueReuse() { varok_test::ReuseHandleValues(true); }
  ~ValueReuse() { varok_test::ReuseHandleValues(false); }
  ValueReuse(const ValueReuse&) = delete;
  ValueReuse& operator=(const ValueReuse&) = delete;
};

// Events that stand for the rest of the process: opened until one takes a given value, and
// signalled, so that a wrong wait on one returns rather than hangs.
class ForeignEvents {
 public:
  ~ForeignEvents() { CloseAll(); }
  // Opens events until one has the value `value` (at most kMostEvents); true when one has.
  bool TakeValue(HANDLE value) {
    for (int i = 0; i < kMostEvents; ++i) {
      events_.push_back(platform::CreateEventA(nullptr, 1, 1, nullptr));
      if (events_.back() == value) return true;
    }
    return false;
  }
  // The events that some call closed: a wait on them fails.
  int Closed() const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [](HANDLE event) {
      return platform::WaitForSingleObject(event, 0) == platform::kWaitFailed;
    }));
  }
  void CloseAll() {
    for (HANDLE event : events_) platform::CloseHandle(event);
    events_.clear();
  }

 private:
  static constexpr int kMostEvents = 256;
  std::vector<HANDLE> events_;
};

// A handle of `thread`'s thread with the value `value`: its own handle when that has it, else
// duplicates until one has it; null when none does. The other duplicates are closed.
HANDLE DuplicateWithValue(const TestThread& thread, HANDLE value) {
  if (thread.handle() == value) return value;
  std::vector<HANDLE> others;
  HANDLE found = nullptr;
  for (int i = 0; i < 256 && !found; ++i) {
    HANDLE copy = varok_test::Duplicate(thread.handle());
    if (copy == value)
      found = copy;
    else if (copy)
      others.push_back(copy);
  }
  for (HANDLE copy : others) varok_test::CloseThreadHandle(copy);
  return found;
}

class HandleReuseTest : public ::testing::Test {
 protected:
  // Other threads of the process (the run-time's own) may take a closed value first; the cases
  // try again with new threads this many times.
  static constexpr int kAttempts = 5;

  HandleReuseTest()
      : openBefore_(varok_test::OpenHandles()), failedCloses_(varok_test::FailedCloses()) {}
  // Checked by each test once every handle it made is closed.
  void ExpectHandlesAsBefore() {
    EXPECT_EQ(varok_test::OpenHandles(), openBefore_) << "a handle is left open";
    EXPECT_EQ(varok_test::FailedCloses(), failedCloses_) << "a handle was closed twice";
  }
  // Registers three threads, of which two unregister themselves and end, and unregisters the
  // third, which sweeps the two; then lets `take(value)` make a new handle take the value of one
  // of the swept handles. Answers that value, with the id of the thread it named in *threadId;
  // null when `take` failed every time (it is tried again with new threads).
  template <typename Take>
  HANDLE SweptValueTakenBy(Take take, uint32_t* threadId) {
    auto unregisterSelf = [this](TestThread& self) {
      registry_.Unregister(self.handle(), self.id());
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      threads_.push_back(std::make_unique<TestThread>(unregisterSelf));
      TestThread& t = *threads_.back();
      threads_.push_back(std::make_unique<TestThread>(unregisterSelf));
      TestThread& u = *threads_.back();
      threads_.push_back(std::make_unique<TestThread>());
      TestThread& c = *threads_.back();
      registry_.Register(t.handle());
      registry_.Register(u.handle());
      registry_.Register(c.handle());
      t.Release();
      u.Release();
      EXPECT_TRUE(varok_test::WaitFor(t.handle()));
      EXPECT_TRUE(varok_test::WaitFor(u.handle()));
      c.Release();
      registry_.Unregister(c.handle(), c.id());  // two marked, one outstanding: sweeps t and u
      EXPECT_FALSE(varok_test::IsOpen(t.handle(), t.id())) << "the sweep closed it";
      if (take(t.handle())) {
        *threadId = t.id();
        return t.handle();
      }
    }
    return nullptr;
  }
  // The entry of `handle`: 0 none, 1 unmarked, 2 marked.
  int EntryOf(HANDLE handle) {
    for (const auto& entry : registry_.State().entries)
      if (entry.first == handle) return entry.second ? 2 : 1;
    return 0;
  }

  ValueReuse reuse_;
  ThreadRegistry registry_;
  std::vector<std::unique_ptr<TestThread>> threads_;  // ended ones, kept for their latches
  uint32_t openBefore_;
  uint32_t failedCloses_;
};

// A thread unregisters itself and is never registered; its creator closes the handle itself.
// Another thread's handle then takes the value and is registered: that registration is its own,
// not a match for the first thread's unregistration, so no sweep may close it while the second
// thread's creator still holds it, and that creator's unregistration closes just that handle.
TEST_F(HandleReuseTest, AnotherThreadsHandleWithTheValueOfAnEarlyUnregistrationIsNotMatched) {
  registry_.Startup();
  TestThread second;
  HANDLE secondAtValue = nullptr;
  std::vector<std::unique_ptr<TestThread>> firsts;
  for (int attempt = 0; attempt < kAttempts && !secondAtValue; ++attempt) {
    firsts.push_back(std::make_unique<TestThread>(
        [this](TestThread& self) { registry_.Unregister(self.handle(), self.id()); }));
    TestThread& first = *firsts.back();
    first.Release();
    ASSERT_TRUE(varok_test::WaitFor(first.handle()));
    EXPECT_EQ(registry_.State().looseHandles, firsts.size());
    ASSERT_TRUE(varok_test::CloseThreadHandle(first.handle()));
    secondAtValue = DuplicateWithValue(second, first.handle());
  }
  ASSERT_NE(secondAtValue, nullptr) << "no handle of the second thread took a first one's value";
  if (secondAtValue != second.handle()) {
    ASSERT_TRUE(varok_test::CloseThreadHandle(second.handle()));
  }

  registry_.Register(secondAtValue);
  EXPECT_EQ(EntryOf(secondAtValue), 1) << "registered, not matched";
  EXPECT_EQ(registry_.State().outstandingCount, 1u);
  second.Release();
  ASSERT_TRUE(varok_test::WaitFor(secondAtValue));
  // Two ended threads: a sweep would close any marked one of them.
  TestThread third([this](TestThread& self) { registry_.Unregister(self.handle(), self.id()); });
  registry_.Register(third.handle());
  third.Release();
  third.WaitForBody();
  EXPECT_TRUE(varok_test::IsOpen(secondAtValue, second.id())) << "closed under its creator";

  ForeignEvents foreign;
  foreign.TakeValue(secondAtValue);  // takes it only if the handle was closed after all
  registry_.Unregister(secondAtValue, second.id());
  EXPECT_FALSE(varok_test::IsOpen(secondAtValue, second.id()));
  EXPECT_EQ(foreign.Closed(), 0) << "a foreign handle was closed";
  foreign.CloseAll();
  registry_.Cleanup();
  EXPECT_EQ(registry_.State().looseHandles, 0u) << "the first threads have ended: no record stays";
  EXPECT_TRUE(registry_.State().entries.empty());
  third.WaitForBody();
  ExpectHandlesAsBefore();
}

// The final cleanup closes a handle while it still waits for another thread; a thread started
// then gets the closed value, is registered (refused: the registry is closing) and unregisters
// itself, as a client that starts threads held back does. Its record must survive the rest of
// the drain, so that its own unregistration closes its handle.
TEST_F(HandleReuseTest, ARefusedRecordWithAValueTheDrainClosedSurvivesTheDrain) {
  registry_.Startup();
  Latch holdA, holdB;
  Latch unregisteredA, unregisteredB;
  auto body = [this](Latch& unregistered, Latch& hold) {
    return [this, &unregistered, &hold](TestThread& self) {
      registry_.Unregister(self.handle(), self.id());
      unregistered.Open();
      hold.Wait();
    };
  };
  TestThread a(body(unregisteredA, holdA));
  TestThread b(body(unregisteredB, holdB));
  registry_.Register(a.handle());
  registry_.Register(b.handle());
  a.Release();
  b.Release();
  unregisteredA.Wait();
  unregisteredB.Wait();
  // The drain takes handles in ascending order: the lower one's thread ends first.
  const bool aFirst =
      reinterpret_cast<uintptr_t>(a.handle()) < reinterpret_cast<uintptr_t>(b.handle());
  TestThread& ended = aFirst ? a : b;
  (aFirst ? holdA : holdB).Open();
  ASSERT_TRUE(varok_test::WaitFor(ended.handle()));
  // A thread of the test's own, whose handle the test closes: the count of handles at the end
  // then depends on no run-time's way of keeping its threads' handles.
  TestThread cleanup([this](TestThread&) { registry_.Cleanup(); });
  cleanup.Release();
  while (varok_test::IsOpen(ended.handle(), ended.id())) std::this_thread::yield();

  HANDLE late = nullptr;
  TestThread started([this, &late](TestThread& self) { registry_.Unregister(late, self.id()); });
  late = DuplicateWithValue(started, ended.handle());
  ASSERT_NE(late, nullptr) << "no handle of the new thread took the closed value";
  if (late != started.handle()) {
    ASSERT_TRUE(varok_test::CloseThreadHandle(started.handle()));
  }
  registry_.Register(late);
  EXPECT_EQ(registry_.State().looseHandles, 1u) << "refused and kept";
  // The test's own handle of the thread, to wait for its end before handles are counted: an
  // ending thread may still hold one of the system's.
  const HANDLE watch = varok_test::Duplicate(late);
  ASSERT_NE(watch, nullptr);
  (aFirst ? holdB : holdA).Open();
  ASSERT_TRUE(varok_test::WaitFor(cleanup.handle()));
  ASSERT_TRUE(varok_test::CloseThreadHandle(cleanup.handle()));
  EXPECT_EQ(registry_.State().looseHandles, 1u) << "its thread still runs: the record stays";

  started.Release();
  ASSERT_TRUE(varok_test::WaitFor(watch));
  ASSERT_TRUE(varok_test::CloseThreadHandle(watch));
  EXPECT_FALSE(varok_test::IsOpen(late, started.id())) << "closed by its own unregistration";
  EXPECT_EQ(registry_.State().looseHandles, 0u);
  EXPECT_TRUE(registry_.State().entries.empty());
  ExpectHandlesAsBefore();
}

// A thread unregisters itself, a sweep closes its handle once it has ended, and its creator
// then unregisters it too: the value names something else by then (an unrelated event, or
// another thread's registered handle), which the call leaves alone: it neither waits for it nor
// closes it nor counts anything.
TEST_F(HandleReuseTest, AnUnregistrationOfAHandleTheRegistryClosedClosesNothing) {
  registry_.Startup();
  ForeignEvents foreign;
  uint32_t sweptThread = 0;
  const HANDLE value =
      SweptValueTakenBy([&](HANDLE swept) { return foreign.TakeValue(swept); }, &sweptThread);
  ASSERT_NE(value, nullptr) << "no event took a closed value";

  TestThread outstanding;  // keeps the count above 0: a wrong count-down would show
  registry_.Register(outstanding.handle());
  registry_.Unregister(value, sweptThread);  // its creator's, after the thread's own
  EXPECT_EQ(foreign.Closed(), 0) << "the event with the value was closed";
  EXPECT_EQ(registry_.State().outstandingCount, 1u);

  outstanding.Release();
  registry_.Unregister(outstanding.handle(), outstanding.id());
  registry_.Cleanup();
  EXPECT_TRUE(registry_.State().entries.empty());
  EXPECT_EQ(foreign.Closed(), 0);
  foreign.CloseAll();
  ExpectHandlesAsBefore();
}

TEST_F(HandleReuseTest, AnUnregistrationOfAHandleTheRegistryClosedLeavesTheThreadNowAtItsValue) {
  registry_.Startup();
  TestThread other;  // held until the end
  HANDLE otherAtValue = nullptr;
  uint32_t sweptThread = 0;
  const HANDLE value = SweptValueTakenBy(
      [&](HANDLE swept) { return (otherAtValue = DuplicateWithValue(other, swept)) != nullptr; },
      &sweptThread);
  ASSERT_NE(value, nullptr) << "no handle of the other thread took a closed value";
  if (otherAtValue != other.handle()) {
    ASSERT_TRUE(varok_test::CloseThreadHandle(other.handle()));
  }
  registry_.Register(otherAtValue);

  // Run elsewhere: a registry that took the value for the swept thread would wait for `other`.
  Latch returned;
  std::thread creator([&] {
    registry_.Unregister(value, sweptThread);  // the swept thread's creator, after its own
    returned.Open();
  });
  EXPECT_TRUE(returned.WaitAtMost(10000)) << "it waited for the thread now at the value";
  EXPECT_EQ(EntryOf(otherAtValue), 1);
  EXPECT_TRUE(varok_test::IsOpen(otherAtValue, other.id()));
  EXPECT_EQ(registry_.State().outstandingCount, 1u);
  other.Release();
  creator.join();

  registry_.Unregister(otherAtValue, other.id());
  EXPECT_FALSE(varok_test::IsOpen(otherAtValue, other.id()));
  registry_.Cleanup();
  EXPECT_TRUE(registry_.State().entries.empty());
  ExpectHandlesAsBefore();
}

// New threads take the ids of threads that have gone (on Linux, for the life of the object;
// Windows always does): an id names a thread only while the thread runs or a handle of it is open.
class ThreadIdReuse {
 public:
  ThreadIdReuse() { varok_test::ReuseThreadIds(true); }
  ~ThreadIdReuse() { varok_test::ReuseThreadIds(false); }
  ThreadIdReuse(const ThreadIdReuse&) = delete;
  ThreadIdReuse& operator=(const ThreadIdReuse&) = delete;
};

// Starts suspended threads until one has both the handle value `value` and the id `threadId`,
// and answers its handle, the thread still suspended; null when none did within a minute.
// A thread with another value keeps its handle until the end (in *parked), so that new handles
// move on to the next free value; one with the value but another id ends and is closed, which
// frees the value again and lets the system's ids come round. The layer here, with reuse on,
// hands both out again at once; Wine's server takes its ids round in order, only once its table
// of them is full, which took from 6,000 to 30,000 threads (5 to 25 s) in our runs.
HANDLE SuspendedThreadAt(HANDLE value, uint32_t threadId, std::vector<HANDLE>* parked) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  auto nothing = [](void*) {};
  while (std::chrono::steady_clock::now() < giveUp) {
    uint32_t id = 0;
    const HANDLE thread = varok_test::StartSuspendedThread(nothing, nullptr, &id);
    if (!thread) return nullptr;
    if (thread == value && id == threadId) return thread;
    varok_test::ResumeThread(thread);
    varok_test::WaitFor(thread);
    if (thread == value)
      varok_test::CloseThreadHandle(thread);
    else
      parked->push_back(thread);
  }
  return nullptr;
}

// A registration refused while the registry is closed, whose thread then ends, is matched by its
// creator's unregistration only after a final cleanup has run in between. Had that cleanup's
// sweep closed the handle, a new thread could take both its value and its thread's id, and the
// creator's unregistration would wait for that thread and close its creator's handle. The record
// and the handle it holds outlive every sweep until the unregistration comes.
TEST_F(HandleReuseTest, ARefusedRegistrationWhoseThreadEndedIsKeptUntilItsUnregistration) {
  ThreadIdReuse idReuse;
  TestThread refused;
  const HANDLE value = refused.handle();
  registry_.Register(value);  // before the first startup: refused
  refused.Release();
  ASSERT_TRUE(varok_test::WaitFor(value));
  registry_.Startup();
  registry_.Cleanup();  // the final cleanup sweeps the records of ended threads
  const size_t recordsAfterSweep = registry_.State().looseHandles;
  // While the registry holds the handle, neither its value nor the id can name a new thread.
  // Nothing that may open a handle comes first (a failure's report may, on Windows).
  const bool keptOpen = varok_test::IsOpen(value, refused.id());
  std::vector<HANDLE> parked;
  HANDLE unrelated = keptOpen ? nullptr : SuspendedThreadAt(value, refused.id(), &parked);
  EXPECT_EQ(recordsAfterSweep, 1u) << "the refused record went before its match";
  EXPECT_TRUE(keptOpen) << "the sweep closed the refused handle";
  if (!keptOpen) {
    ASSERT_NE(unrelated, nullptr) << "no new thread took both the value and the id";
  }

  // The creator's unregistration, run elsewhere: a faulty registry waits for the unrelated
  // thread, which stays suspended until the watchdog lets it go.
  Latch returned;
  std::thread creator([&] {
    registry_.Unregister(value, refused.id());
    returned.Open();
  });
  const bool returnedInTime = returned.WaitAtMost(10000);
  EXPECT_TRUE(returnedInTime) << "the unregistration waits for a thread it was not given";
  if (unrelated) {
    EXPECT_TRUE(varok_test::IsOpen(unrelated, refused.id())) << "the unrelated handle was closed";
    varok_test::ResumeThread(unrelated);
  }
  creator.join();
  EXPECT_EQ(registry_.State().looseHandles, 0u);
  if (unrelated && varok_test::IsOpen(unrelated, refused.id())) {
    varok_test::WaitFor(unrelated);
    varok_test::CloseThreadHandle(unrelated);
  } else {
    EXPECT_FALSE(varok_test::IsOpen(value, refused.id())) << "closed by its unregistration";
  }
  for (HANDLE thread : parked) varok_test::CloseThreadHandle(thread);
  ExpectHandlesAsBefore();
}

// Many threads unregister themselves and are never registered (their creator closes each handle
// itself), at most kMaxLive alive at once. The records of their early unregistrations must end
// with them: their number stays within twice the threads alive, and none is left once they have
// all ended and the registry is cleaned up.
TEST(ThreadRegistryRecords, UnmatchedSelfUnregistrationsEndWithTheirThreads) {
  constexpr int kThreads = 20000;
  constexpr int kMaxLive = 64;
  ThreadRegistry registry;
  const uint32_t openBefore = varok_test::OpenHandles();
  registry.Startup();

  struct Worker {
    explicit Worker(ThreadRegistry* r) : registry(r) {}
    ThreadRegistry* registry;
    Latch handed;  // opened once `handle` and `id` are stored
    HANDLE handle = nullptr;
    uint32_t id = 0;
  };
  auto run = [](void* raw) {
    auto* worker = static_cast<Worker*>(raw);
    worker->handed.Wait();
    worker->registry->Unregister(worker->handle, worker->id);
  };
  std::vector<std::unique_ptr<Worker>> slots(kMaxLive);
  size_t mostRecords = 0;
  for (int i = 0; i < kThreads + kMaxLive; ++i) {
    std::unique_ptr<Worker>& slot = slots[i % kMaxLive];
    if (slot) {  // the slot's previous thread: awaited and closed by its creator
      ASSERT_TRUE(varok_test::WaitFor(slot->handle)) << "thread " << i - kMaxLive;
      ASSERT_TRUE(varok_test::CloseThreadHandle(slot->handle));
      slot.reset();
    }
    if (i >= kThreads) continue;
    slot = std::make_unique<Worker>(&registry);
    slot->handle = varok_test::StartThread(run, slot.get(), &slot->id);
    ASSERT_NE(slot->handle, nullptr) << "thread " << i;
    slot->handed.Open();
    if (i % 64 == 0) mostRecords = std::max(mostRecords, registry.State().looseHandles);
  }
  EXPECT_LE(mostRecords, 2u * kMaxLive);
  registry.Cleanup();
  EXPECT_EQ(registry.State().looseHandles, 0u);
  EXPECT_EQ(varok_test::OpenHandles(), openBefore) << "a record's own handle is left open";
}

}  // namespace
}  // namespace varok
