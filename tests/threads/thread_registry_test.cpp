// The registry object itself, a fresh one per test with an idle event the test can watch.
#include "threads/thread_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "frame/testing_hooks.h"
#include "support/test_thread.h"

namespace varok {
namespace {

using varok_test::Latch;
using varok_test::TestThread;

class ThreadRegistryTest : public ::testing::Test {
 protected:
  ThreadRegistryTest()
      : idle_(platform::CreateEventA(nullptr, 1, 1, nullptr)),
        registry_(idle_),
        failedCloses_(varok_test::FailedCloses()) {}
  ~ThreadRegistryTest() override {
    EXPECT_EQ(varok_test::FailedCloses(), failedCloses_) << "no handle was closed twice";
  }

  bool Idle() { return platform::WaitForSingleObject(idle_, 0) == platform::kWaitObject0; }
  // The thread's entry in the table: 0 none, 1 unmarked, 2 marked.
  int EntryOf(const TestThread& thread) {
    for (const auto& entry : registry_.State().entries)
      if (entry.first == thread.handle()) return entry.second ? 2 : 1;
    return 0;
  }
  // Waits, by yielding, until a final cleanup running elsewhere has closed the registry.
  void WaitUntilClosing() {
    while (!registry_.State().closing) std::this_thread::yield();
  }
  // Runs the final cleanup on another thread, then lets `thread` finish by opening `hold`;
  // answers whether the thread's body had returned when the cleanup returned.
  bool CleanupWaitsFor(const TestThread& thread, Latch& hold) {
    Latch cleaning;
    bool endedAtReturn = false;
    std::thread cleanup([&] {
      cleaning.Open();
      registry_.Cleanup();
      endedAtReturn = thread.BodyReturned();
    });
    cleaning.Wait();
    hold.Open();
    cleanup.join();
    return endedAtReturn;
  }
  // Unregisters `thread` from itself once released.
  static void UnregisterSelf(ThreadRegistry& registry, TestThread& thread) {
    registry.Unregister(thread.handle(), thread.id());
  }

  HANDLE idle_;  // owned by registry_, watched by the test
  ThreadRegistry registry_;
  uint32_t failedCloses_;
};

TEST_F(ThreadRegistryTest, BeforeTheFirstStartupRegistrationsAreRefused) {
  TestThread thread;
  registry_.Register(thread.handle());
  EXPECT_TRUE(registry_.State().entries.empty());
  EXPECT_EQ(registry_.State().outstandingCount, 0u);
  EXPECT_TRUE(Idle());
  thread.Release();
  registry_.Unregister(thread.handle(), thread.id());
  EXPECT_FALSE(thread.HandleOpen());
  registry_.Startup();
  registry_.Cleanup();  // does not wait for a refused thread
}

// A refused handle is the registry's all the same: its unregistration closes it, once, whether
// the creator or the thread itself makes it, and counts nothing.
TEST_F(ThreadRegistryTest, ARefusedHandleIsClosedByItsUnregistration) {
  struct Case {
    const char* when;
    bool duringTheDrain;  // else before the first startup
    bool bySelf;
  } cases[] = {
      {"before the first startup, by its creator", false, false},
      {"before the first startup, by itself", false, true},
      {"during the final drain, by its creator", true, false},
      {"during the final drain, by itself", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    std::unique_ptr<TestThread> held;  // keeps the drain going
    std::thread cleanup;
    if (c.duringTheDrain) {
      registry_.Startup();
      held = std::make_unique<TestThread>(
          [this](TestThread& self) { UnregisterSelf(registry_, self); });
      registry_.Register(held->handle());
      cleanup = std::thread([this] { registry_.Cleanup(); });
      WaitUntilClosing();
    }
    Latch unregistered;
    TestThread refused([&](TestThread& self) {
      if (c.bySelf) UnregisterSelf(registry_, self);
      unregistered.Open();
    });
    registry_.Register(refused.handle());
    EXPECT_TRUE(refused.HandleOpen()) << "kept until its unregistration";
    refused.Release();
    if (c.bySelf)
      unregistered.Wait();
    else
      registry_.Unregister(refused.handle(), refused.id());
    EXPECT_FALSE(refused.HandleOpen());
    EXPECT_EQ(registry_.State().looseHandles, 0u);
    EXPECT_EQ(registry_.State().outstandingCount, c.duringTheDrain ? 1u : 0u);

    if (c.duringTheDrain) {
      held->Release();
      cleanup.join();
    } else {
      registry_.Startup();
      registry_.Cleanup();
    }
    EXPECT_TRUE(registry_.State().entries.empty());
  }
}

// The thread's own unregistration comes before its creator's registration: the registration
// finds it and is matched at once, so the final cleanup does not wait for an unregistration
// that already happened. Registered while open, the thread is still awaited and then closed;
// registered while closed, its handle is closed by that registration.
TEST_F(ThreadRegistryTest, ASelfUnregistrationBeforeTheRegistrationIsMatchedByIt) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "registered while open" : "registered while closed");
    if (open) registry_.Startup();
    Latch unregistered, hold;
    TestThread thread([&](TestThread& self) {
      UnregisterSelf(registry_, self);
      unregistered.Open();
      hold.Wait();  // still running after its unregistration
    });
    thread.Release();
    unregistered.Wait();
    EXPECT_EQ(EntryOf(thread), 0);
    EXPECT_EQ(registry_.State().looseHandles, 1u);

    // The test's own handle of the thread, to wait for its end: the run-time may open a handle
    // of a thread of its own while the thread runs, which may take the value the registry closed.
    const HANDLE watch = varok_test::Duplicate(thread.handle());
    ASSERT_NE(watch, nullptr);
    registry_.Register(thread.handle());
    EXPECT_EQ(registry_.State().looseHandles, 0u);
    EXPECT_EQ(registry_.State().outstandingCount, 0u);
    EXPECT_TRUE(Idle());
    if (open) {
      EXPECT_EQ(EntryOf(thread), 2) << "marked, as after a self-unregistration";
      EXPECT_EQ(registry_.State().finishedCount, 1u);
      EXPECT_TRUE(thread.HandleOpen());
      EXPECT_TRUE(CleanupWaitsFor(thread, hold)) << "the final cleanup waits for the thread";
    } else {
      EXPECT_EQ(EntryOf(thread), 0);
      hold.Open();
    }
    ASSERT_TRUE(varok_test::WaitFor(watch));
    ASSERT_TRUE(varok_test::CloseThreadHandle(watch));
    EXPECT_FALSE(thread.HandleOpen());
    EXPECT_TRUE(registry_.State().entries.empty());
  }
}

// The thread unregisters itself and ends before its creator registers it, and a final cleanup
// sweeps in between. The creator still holds the handle, so the registration may come yet: the
// sweep keeps the record, and the registration is matched by it, so that the next final cleanup
// does not wait for an unregistration that already happened. Once the creator has closed the
// handle instead, without registering it, the next sweep drops the record.
TEST_F(ThreadRegistryTest, AnEarlyUnregistrationOutlivesItsThreadWhileTheHandleNamesIt) {
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "registered after the sweep" : "closed by its creator instead");
    registry_.Startup();
    TestThread thread([this](TestThread& self) { UnregisterSelf(registry_, self); });
    thread.Release();
    ASSERT_TRUE(varok_test::WaitFor(thread.handle()));
    registry_.Cleanup();  // final: sweeps the early records of ended threads
    EXPECT_EQ(registry_.State().looseHandles, 1u) << "its creator may still register it";

    registry_.Startup();
    if (registered) {
      registry_.Register(thread.handle());
      EXPECT_EQ(registry_.State().outstandingCount, 0u) << "matched by the early unregistration";
      EXPECT_EQ(EntryOf(thread), 2);
    } else {
      ASSERT_TRUE(varok_test::CloseThreadHandle(thread.handle()));
    }
    EXPECT_TRUE(Idle());
    Latch returned;
    std::thread cleanup([&] {
      registry_.Cleanup();
      returned.Open();
    });
    const bool returnedInTime = returned.WaitAtMost(10000);
    EXPECT_TRUE(returnedInTime) << "the final cleanup waits for a matched registration";
    if (!returnedInTime) registry_.Unregister(thread.handle(), thread.id());  // lets it end
    cleanup.join();
    EXPECT_EQ(registry_.State().looseHandles, 0u);
    EXPECT_TRUE(registry_.State().entries.empty());
    EXPECT_FALSE(thread.HandleOpen());
  }
}

// A pseudo-handle names whichever thread (or process) uses it and is never closed: the registry
// takes nothing from it. Its registration is not counted nor kept, its unregistration matches
// nothing and keeps nothing, and so the final cleanup, made on the very thread that registered
// it, neither waits for that thread nor closes anything. The same thread's real handle,
// registered and unregistered by itself, is closed by that cleanup without a wait for itself.
TEST_F(ThreadRegistryTest, TheFinalCleanupNeverWaitsForItsOwnThread) {
  struct Case {
    const char* handle;
    HANDLE (*make)();  // on the thread that registers it; owned by the registry from then on
    bool kept;
  } cases[] = {
      {"the current thread's pseudo-handle", [] { return platform::GetCurrentThread(); }, false},
      {"the current process's pseudo-handle", [] { return platform::GetCurrentProcess(); }, false},
      {"a real handle of the current thread",
       [] { return varok_test::Duplicate(platform::GetCurrentThread()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    const uint32_t openBefore = varok_test::OpenHandles();
    const uint32_t failedBefore = varok_test::FailedCloses();
    Latch cleanedUp;
    size_t entriesAfterRegistration = 0, recordsAfterUnregistration = 0;
    uint32_t outstandingAfterRegistration = 0;
    TestThread thread([&](TestThread& self) {
      registry_.Startup();
      const HANDLE handle = c.make();
      registry_.Register(handle);
      entriesAfterRegistration = registry_.State().entries.size();
      outstandingAfterRegistration = registry_.State().outstandingCount;
      registry_.Unregister(handle, self.id());
      recordsAfterUnregistration = registry_.State().looseHandles;
      registry_.Cleanup();
      cleanedUp.Open();
    });
    thread.Release();
    if (!cleanedUp.WaitAtMost(10000)) {
      // Nothing can end that wait: the thread waits for itself. The program ends here.
      ADD_FAILURE() << c.handle << ": the final cleanup waits for its own thread";
      std::fflush(stdout);
      std::_Exit(EXIT_FAILURE);
    }
    thread.WaitForBody();
    EXPECT_EQ(entriesAfterRegistration, c.kept ? 1u : 0u);
    EXPECT_EQ(outstandingAfterRegistration, c.kept ? 1u : 0u);
    EXPECT_EQ(recordsAfterUnregistration, 0u) << "kept as an early unregistration";
    EXPECT_TRUE(registry_.State().entries.empty());
    EXPECT_EQ(registry_.State().outstandingCount, 0u);
    EXPECT_EQ(varok_test::FailedCloses(), failedBefore) << "a pseudo-handle was closed";
    ASSERT_TRUE(varok_test::WaitFor(thread.handle()));
    ASSERT_TRUE(varok_test::CloseThreadHandle(thread.handle()));  // the test's own
    EXPECT_EQ(varok_test::OpenHandles(), openBefore) << "the real handle was left open";
  }
}

// A thread unregisters itself, and then its creator unregisters the same handle: the creator's
// call removes the marked entry and closes the handle, and the mark leaves the count with it,
// so that later sweeps weigh only the marks really left.
TEST_F(ThreadRegistryTest, ACreatorUnregistrationAfterTheThreadsOwnRemovesTheMark) {
  registry_.Startup();
  TestThread thread([this](TestThread& self) { UnregisterSelf(registry_, self); });
  registry_.Register(thread.handle());
  thread.Release();
  thread.WaitForBody();
  EXPECT_EQ(EntryOf(thread), 2);
  EXPECT_EQ(registry_.State().finishedCount, 1u);

  registry_.Unregister(thread.handle(), thread.id());
  EXPECT_EQ(EntryOf(thread), 0);
  EXPECT_FALSE(thread.HandleOpen());
  EXPECT_EQ(registry_.State().finishedCount, 0u);
  EXPECT_EQ(registry_.State().outstandingCount, 0u);

  // One mark and one registration outstanding when the last one is unregistered: no sweep, so
  // the ended thread stays for the final cleanup. A mark counted too many would sweep it.
  TestThread ended([this](TestThread& self) { UnregisterSelf(registry_, self); });
  TestThread outstanding;
  registry_.Register(ended.handle());
  registry_.Register(outstanding.handle());
  ended.Release();
  ASSERT_TRUE(varok_test::WaitFor(ended.handle()));
  outstanding.Release();
  registry_.Unregister(outstanding.handle(), outstanding.id());
  EXPECT_EQ(EntryOf(ended), 2);
  registry_.Cleanup();
  EXPECT_FALSE(ended.HandleOpen());
}

// A creator unregisters a thread that has unregistered itself already, while the thread ends
// and a sweep may close its handle: whichever comes first closes it, the other leaves it alone,
// in every order the rounds happen to run in. Nothing before `hold` opens may end the round
// early: the thread waits for it.
TEST_F(ThreadRegistryTest, ACreatorsUnregistrationRacingASweepClosesTheHandleOnce) {
  constexpr int kRounds = 200;
  auto unregisterSelf = [this](TestThread& self) { UnregisterSelf(registry_, self); };
  std::vector<std::unique_ptr<TestThread>> marked;  // ended, for a sweep or the final cleanup
  registry_.Startup();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Latch unregistered, hold;
    TestThread t([&](TestThread& self) {
      UnregisterSelf(registry_, self);
      unregistered.Open();
      hold.Wait();
    });
    marked.push_back(std::make_unique<TestThread>(unregisterSelf));
    TestThread& u = *marked.back();
    TestThread c;
    registry_.Register(t.handle());
    registry_.Register(u.handle());
    registry_.Register(c.handle());
    t.Release();
    u.Release();
    unregistered.Wait();
    u.WaitForBody();
    std::thread creator([this, &t] { registry_.Unregister(t.handle(), t.id()); });
    hold.Open();
    c.Release();
    registry_.Unregister(c.handle(), c.id());  // sweeps when two marks are left
    creator.join();
    EXPECT_FALSE(t.HandleOpen());
    EXPECT_EQ(registry_.State().outstandingCount, 0u);
  }
  registry_.Cleanup();
  EXPECT_TRUE(registry_.State().entries.empty());
  for (const auto& thread : marked) EXPECT_FALSE(thread->HandleOpen());
}

TEST_F(ThreadRegistryTest, NestedPairsDrainOnlyOnTheOutermostCleanup) {
  TestThread thread([this](TestThread& self) { UnregisterSelf(registry_, self); });
  registry_.Startup();
  registry_.Startup();
  registry_.Register(thread.handle());
  registry_.Cleanup();  // the thread is held: a drain here would never return
  EXPECT_FALSE(registry_.State().closing);
  EXPECT_EQ(EntryOf(thread), 1);

  thread.Release();
  thread.WaitForBody();
  registry_.Cleanup();
  EXPECT_TRUE(registry_.State().closing);
  EXPECT_TRUE(registry_.State().entries.empty());
  EXPECT_FALSE(thread.HandleOpen());
}

TEST_F(ThreadRegistryTest, UnmatchedCleanupTakesTheCountBelowZero) {
  registry_.Cleanup();  // -1: still closed
  registry_.Startup();  // 0: not reopened
  TestThread refused;
  registry_.Register(refused.handle());
  EXPECT_TRUE(registry_.State().entries.empty());
  registry_.Startup();  // finds 0: opens
  EXPECT_FALSE(registry_.State().closing);
  registry_.Cleanup();
  refused.Release();
  registry_.Unregister(refused.handle(), refused.id());
}

TEST_F(ThreadRegistryTest, CreatorUnregistrationReturnsAfterTheThreadEndedAndClosesIt) {
  registry_.Startup();
  TestThread thread;
  registry_.Register(thread.handle());
  EXPECT_FALSE(Idle());

  Latch calling, returned;
  bool endedAtReturn = false;
  std::thread creator([&] {
    calling.Open();
    registry_.Unregister(thread.handle(), thread.id());
    endedAtReturn = thread.BodyReturned();
    returned.Open();
  });
  calling.Wait();
  EXPECT_FALSE(returned.WaitAtMost(50)) << "returned while the thread still ran";
  // The creator waits before taking the registry's lock, so others get it meanwhile.
  Latch lockTaken;
  std::thread other([&] {
    EXPECT_EQ(EntryOf(thread), 1);
    lockTaken.Open();
  });
  EXPECT_TRUE(lockTaken.WaitAtMost(10000)) << "the lock was held while waiting for the thread";
  thread.Release();
  creator.join();
  other.join();

  EXPECT_TRUE(endedAtReturn);
  EXPECT_FALSE(thread.HandleOpen());
  EXPECT_EQ(EntryOf(thread), 0);
  EXPECT_EQ(registry_.State().outstandingCount, 0u);
  EXPECT_TRUE(Idle());
  registry_.Cleanup();
}

TEST_F(ThreadRegistryTest, SelfUnregistrationKeepsTheMarkedHandleForTheFinalCleanup) {
  registry_.Startup();
  Latch unregistered, hold;
  TestThread thread([&](TestThread& self) {
    UnregisterSelf(registry_, self);
    unregistered.Open();
    hold.Wait();  // still running after its unregistration
  });
  registry_.Register(thread.handle());
  thread.Release();
  unregistered.Wait();

  EXPECT_EQ(EntryOf(thread), 2);
  EXPECT_EQ(registry_.State().finishedCount, 1u);
  EXPECT_EQ(registry_.State().outstandingCount, 0u);
  EXPECT_TRUE(Idle()) << "it was the last outstanding registration";
  EXPECT_TRUE(thread.HandleOpen());
  EXPECT_TRUE(CleanupWaitsFor(thread, hold)) << "the final cleanup waits for the marked thread";
  EXPECT_FALSE(thread.HandleOpen());
  EXPECT_TRUE(registry_.State().entries.empty());
  EXPECT_EQ(registry_.State().finishedCount, 0u);
}

TEST_F(ThreadRegistryTest, SweepClosesEndedMarkedThreadsAndKeepsRunningOnes) {
  registry_.Startup();
  Latch bUnregistered, holdB;
  TestThread a([this](TestThread& self) { UnregisterSelf(registry_, self); });
  TestThread b([&](TestThread& self) {
    UnregisterSelf(registry_, self);
    bUnregistered.Open();
    holdB.Wait();
  });
  TestThread c;
  registry_.Register(a.handle());
  registry_.Register(b.handle());
  registry_.Register(c.handle());

  a.Release();
  ASSERT_TRUE(varok_test::WaitFor(a.handle()));  // a has ended
  b.Release();
  bUnregistered.Wait();
  // Two marked, two outstanding (b's own unregistration swept while it was still counted):
  // no sweep yet, so the ended a is still there.
  EXPECT_EQ(EntryOf(a), 2);
  EXPECT_EQ(EntryOf(b), 2);
  EXPECT_EQ(registry_.State().outstandingCount, 1u);

  c.Release();
  registry_.Unregister(c.handle(), c.id());  // two marked > one outstanding: sweeps
  EXPECT_EQ(EntryOf(a), 0);
  EXPECT_FALSE(a.HandleOpen());
  EXPECT_EQ(EntryOf(b), 2);
  EXPECT_TRUE(b.HandleOpen());
  EXPECT_EQ(EntryOf(c), 0);
  EXPECT_FALSE(c.HandleOpen());
  EXPECT_EQ(registry_.State().finishedCount, 1u);

  holdB.Open();
  registry_.Cleanup();
  EXPECT_FALSE(b.HandleOpen());
  EXPECT_TRUE(registry_.State().entries.empty());
}

TEST_F(ThreadRegistryTest, UnregistrationsWhileClosingLeaveTheTableAndStillSignal) {
  registry_.Startup();
  TestThread first;
  TestThread second([this](TestThread& self) { UnregisterSelf(registry_, self); });
  registry_.Register(first.handle());
  registry_.Register(second.handle());

  std::thread cleanup([this] { registry_.Cleanup(); });
  WaitUntilClosing();

  first.Release();
  registry_.Unregister(first.handle(), first.id());  // by its creator, while closing
  // The drain still waits for `second`, so the table is as it was.
  EXPECT_EQ(EntryOf(first), 1);
  EXPECT_TRUE(first.HandleOpen());
  EXPECT_EQ(registry_.State().outstandingCount, 1u);
  EXPECT_FALSE(Idle());

  second.Release();  // unregisters itself while closing: the count reaches 0
  cleanup.join();
  EXPECT_FALSE(first.HandleOpen());
  EXPECT_FALSE(second.HandleOpen());
  EXPECT_TRUE(registry_.State().entries.empty());
  EXPECT_EQ(registry_.State().finishedCount, 0u) << "nothing was marked while closing";
}

// Unregistrations with no accepted registration behind them: the outstanding total must not
// move, or it would signal idle early and later wrap below zero, and a final cleanup would
// then never end.
TEST_F(ThreadRegistryTest, UnmatchedUnregistrationsLeaveTheCountAndTheIdleEventAlone) {
  TestThread refused;
  registry_.Register(refused.handle());  // refused: the registry is closed
  registry_.Startup();
  TestThread never;
  Latch selfDone;
  TestThread selfTwice([&](TestThread& self) {
    UnregisterSelf(registry_, self);
    UnregisterSelf(registry_, self);
    selfDone.Open();
  });
  TestThread outstanding;
  registry_.Register(selfTwice.handle());
  registry_.Register(outstanding.handle());

  refused.Release();
  registry_.Unregister(refused.handle(), refused.id());  // closes it, counts nothing
  EXPECT_FALSE(refused.HandleOpen());
  never.Release();
  registry_.Unregister(never.handle(), never.id());
  EXPECT_FALSE(never.HandleOpen());
  selfTwice.Release();
  selfDone.Wait();
  EXPECT_EQ(registry_.State().outstandingCount, 1u);
  EXPECT_EQ(registry_.State().finishedCount, 1u) << "a mark is counted once";
  EXPECT_FALSE(Idle()) << "one accepted registration is still outstanding";

  outstanding.Release();
  registry_.Unregister(outstanding.handle(), outstanding.id());
  EXPECT_EQ(registry_.State().outstandingCount, 0u);
  EXPECT_TRUE(Idle());
  registry_.Cleanup();
  EXPECT_FALSE(selfTwice.HandleOpen());
}

TEST_F(ThreadRegistryTest, AHandleRegisteredTwiceKeepsOneEntryAndCountsTwice) {
  registry_.Startup();
  Latch once, twice;
  TestThread thread([&](TestThread& self) {
    UnregisterSelf(registry_, self);
    once.Open();
    twice.Wait();
    UnregisterSelf(registry_, self);
  });
  registry_.Register(thread.handle());
  registry_.Register(thread.handle());
  EXPECT_EQ(registry_.State().entries.size(), 1u);
  EXPECT_EQ(registry_.State().outstandingCount, 2u);

  thread.Release();
  once.Wait();
  EXPECT_EQ(EntryOf(thread), 2);
  EXPECT_FALSE(Idle());
  twice.Open();
  thread.WaitForBody();
  EXPECT_TRUE(Idle());
  registry_.Cleanup();
  EXPECT_FALSE(thread.HandleOpen());
}

TEST_F(ThreadRegistryTest, ARegistrationWithNoRoomForItsEntryIsDropped) {
  registry_.Startup();
  TestThread thread;
  vrk_testing_FailAllocations(0, 1);
  registry_.Register(thread.handle());
  vrk_testing_FailAllocations(0, 0);
  EXPECT_TRUE(registry_.State().entries.empty());
  EXPECT_EQ(registry_.State().outstandingCount, 0u);
  EXPECT_TRUE(Idle());

  thread.Release();
  registry_.Unregister(thread.handle(), thread.id());  // still closes the handle it was given
  EXPECT_FALSE(thread.HandleOpen());
  registry_.Cleanup();
}

// Registrations from several threads at once while another thread reads the registry: each
// one is counted and in the table, and the reader never sees the two disagree. Signalled events
// stand in for ended threads, and the registry has no idle event, so nothing but the registry's
// own lock orders the registrations (the layer's calls take locks of their own, which would
// hide a registration that skipped it from ThreadSanitizer).
TEST(ThreadRegistryConcurrency, RegistrationsFromManyThreadsAtOnceAreAllKept) {
  constexpr size_t kRegistrars = 4;
  constexpr size_t kHandlesEach = 400;
  constexpr uint32_t kNotAThreadId = 0;  // no thread's id: unregistered "by another thread"
  const uint32_t failedCloses = varok_test::FailedCloses();
  ThreadRegistry registry(nullptr);
  registry.Startup();
  std::vector<HANDLE> handles;
  for (size_t i = 0; i < kRegistrars * kHandlesEach; ++i)
    handles.push_back(platform::CreateEventA(nullptr, 1, 1, nullptr));

  std::atomic<bool> go{false};
  std::atomic<size_t> registrarsDone{0};
  size_t disagreements = 0;
  std::thread reader([&] {
    while (!go.load()) std::this_thread::yield();
    while (registrarsDone.load() < kRegistrars) {
      const ThreadRegistry::Snapshot state = registry.State();
      if (state.entries.size() != state.outstandingCount) ++disagreements;
    }
  });
  std::vector<std::thread> registrars;
  for (size_t r = 0; r < kRegistrars; ++r) {
    registrars.emplace_back([&, r] {
      while (!go.load()) std::this_thread::yield();
      for (size_t i = r * kHandlesEach; i < (r + 1) * kHandlesEach; ++i)
        registry.Register(handles[i]);
      ++registrarsDone;
    });
  }
  go.store(true);
  for (std::thread& registrar : registrars) registrar.join();
  reader.join();

  EXPECT_EQ(disagreements, 0u);
  EXPECT_EQ(registry.State().entries.size(), handles.size());
  EXPECT_EQ(registry.State().outstandingCount, handles.size());
  for (HANDLE handle : handles) registry.Unregister(handle, kNotAThreadId);
  EXPECT_TRUE(registry.State().entries.empty());
  EXPECT_EQ(registry.State().outstandingCount, 0u);
  EXPECT_EQ(varok_test::FailedCloses(), failedCloses) << "each handle was closed once";
  registry.Cleanup();
}

TEST(ThreadRegistryWithoutIdleEvent, CleanupGoesStraightToWaitingForTheThreads) {
  ThreadRegistry registry(nullptr);
  registry.Startup();
  Latch unregistered;
  TestThread marked([&](TestThread& self) {
    registry.Unregister(self.handle(), self.id());
    unregistered.Open();
  });
  TestThread running;
  registry.Register(marked.handle());
  registry.Register(running.handle());
  marked.Release();
  unregistered.Wait();
  EXPECT_EQ(registry.State().finishedCount, 1u);

  Latch cleaning;
  bool endedAtReturn = false;
  std::thread cleanup([&] {
    cleaning.Open();
    registry.Cleanup();  // `running` is still outstanding: without the event it is not awaited
    endedAtReturn = running.BodyReturned();
  });
  cleaning.Wait();
  running.Release();
  cleanup.join();
  EXPECT_TRUE(endedAtReturn);
  EXPECT_FALSE(marked.HandleOpen());
  EXPECT_FALSE(running.HandleOpen());
  EXPECT_TRUE(registry.State().entries.empty());
  EXPECT_EQ(registry.State().outstandingCount, 0u)
      << "the unmatched registration left with its entry";
}

}  // namespace
}  // namespace varok
