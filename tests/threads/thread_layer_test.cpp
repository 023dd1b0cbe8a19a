// The thread registry as scopes and owned threads (varok/threads.h): a RegisteredThread is
// registered before its body runs, so the final cleanup waits for it until it is joined, and its
// join closes its handle; a ThreadGroup waits for its own threads only. The same code on every
// target; on Windows the header's kernel32 declarations meet <windows.h>'s in this program.
#include "varok/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "support/test_thread.h"
#include "support/thread_handles.h"

namespace varok {
namespace {

using varok_test::Latch;

// A thread's record of itself, read after it has been joined.
struct Seen {
  std::atomic<int> runs{0};
  std::atomic<uint32_t> id{0};
};

TEST(ThreadLayer, ARegisteredThreadRunsItsBodyOnceAndItsJoinClosesItsHandle) {
  const uint32_t openBefore = varok_test::OpenHandles();
  ThreadsInUse threads;
  Seen seen;
  auto token = std::make_shared<int>(0);  // the body's copy goes with the thread
  RegisteredThread worker([&seen, token] {
    seen.id = os::CurrentThreadId();
    ++seen.runs;
  });
  ASSERT_TRUE(worker.Joinable());
  const uint32_t id = worker.Id();
  EXPECT_NE(id, 0u);
  worker.Join();
  EXPECT_FALSE(worker.Joinable());
  EXPECT_EQ(worker.Id(), 0u);
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.id, id) << "Id() is the id the thread itself has";
  EXPECT_EQ(token.use_count(), 1) << "the thread destroyed the body's copy";
  worker.Join();  // without a thread: nothing
  EXPECT_EQ(varok_test::OpenHandles(), openBefore) << "the registry closed the handle";
}

// The final ThreadCleanup waits for every registered thread: it returns only once the thread,
// registered before it ran, has been joined.
TEST(ThreadLayer, TheFinalCleanupWaitsForARegisteredThreadUntilItIsJoined) {
  Latch go, cleanedUp;
  ThreadStartup();
  RegisteredThread worker([&go] { go.Wait(); });
  std::thread cleanup([&cleanedUp] {
    ThreadCleanup();
    cleanedUp.Open();
  });
  EXPECT_FALSE(cleanedUp.WaitAtMost(200)) << "the cleanup did not wait for the thread";
  go.Open();
  worker.Join();
  cleanedUp.Wait();
  cleanup.join();
}

TEST(ThreadLayer, MovingHandsTheThreadOverAndAssigningJoinsTheOldOne) {
  ThreadsInUse threads;
  Seen first, second;
  RegisteredThread a([&first] { ++first.runs; });
  const uint32_t id = a.Id();
  RegisteredThread b(std::move(a));
  EXPECT_FALSE(a.Joinable());
  EXPECT_EQ(b.Id(), id);
  Latch go;
  RegisteredThread c([&second, &go] {
    go.Wait();
    ++second.runs;
  });
  go.Open();
  c = std::move(b);  // joins c's own thread first
  EXPECT_EQ(second.runs, 1) << "the thread c held was joined before c took b's";
  EXPECT_EQ(c.Id(), id);
  c.Join();
  EXPECT_EQ(first.runs, 1);
  RegisteredThread joinedInItsDestructor([&first] { ++first.runs; });
  { RegisteredThread scoped(std::move(joinedInItsDestructor)); }
  EXPECT_EQ(first.runs, 2) << "the destructor joined";
}

// A module's group waits for its own threads and no others: JoinAll returns while another
// module's registered thread still runs.
TEST(ThreadLayer, AGroupJoinsItsOwnThreadsOnly) {
  const uint32_t openBefore = varok_test::OpenHandles();
  ThreadsInUse threads;
  Latch othersGo;
  RegisteredThread otherModules([&othersGo] { othersGo.Wait(); });
  std::atomic<int> done{0};
  {
    ThreadGroup group;
    Latch go;
    for (int i = 0; i < 8; ++i)
      group.Start([&go, &done] {
        go.Wait();
        ++done;
      });
    EXPECT_EQ(group.Size(), 8u);
    go.Open();
    group.JoinAll();
    EXPECT_EQ(done, 8) << "every thread of the group ended before JoinAll returned";
    EXPECT_EQ(group.Size(), 0u);
    EXPECT_TRUE(otherModules.Joinable());

    group.Start([&done] { ++done; });  // the group starts again after JoinAll
    EXPECT_EQ(group.Size(), 1u);
  }  // its destructor joins what is left
  EXPECT_EQ(done, 9);
  othersGo.Open();
  otherModules.Join();
  EXPECT_EQ(varok_test::OpenHandles(), openBefore);
}

// A thread that joins itself unregisters itself without waiting; the registry closes its handle
// once it has ended, at the latest in the final cleanup.
TEST(ThreadLayer, AThreadThatJoinsItselfIsClosedOnceItHasEnded) {
  const uint32_t openBefore = varok_test::OpenHandles();
  {
    ThreadsInUse threads;
    Latch started, joinedItself;
    RegisteredThread* self = nullptr;
    RegisteredThread worker([&self, &started, &joinedItself] {
      started.Wait();
      self->Join();
      joinedItself.Open();
    });
    self = &worker;
    started.Open();
    joinedItself.Wait();
    EXPECT_FALSE(worker.Joinable());
  }
  EXPECT_EQ(varok_test::OpenHandles(), openBefore);
}

}  // namespace
}  // namespace varok
