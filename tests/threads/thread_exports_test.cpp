// The registry through the library's exports and EntryTable slots 2 and 3, as client modules
// reach it: the process-wide registry, closed at load.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support/test_thread.h"
#include "varok/entry_table.h"

namespace varok {
namespace {

using varok_test::TestThread;

TEST(ThreadExports, TheRegistryIsClosedAtLoadAndReachedThroughTheEntryTable) {
  const EntryTable& table = GetEntryTable();

  TestThread refused;
  table.slot3_RegisterThreadHandle(refused.handle());  // before any ThreadStartup: refused
  ThreadStartup();
  TestThread accepted;
  table.slot3_RegisterThreadHandle(accepted.handle());
  refused.Release();
  accepted.Release();
  table.slot2_UnregisterThreadHandle(accepted.handle(), accepted.id());
  EXPECT_FALSE(accepted.HandleOpen()) << "closed by the creator's unregistration";
  table.slot2_UnregisterThreadHandle(refused.handle(), refused.id());
  EXPECT_FALSE(refused.HandleOpen()) << "a refused handle is closed by its unregistration too";
  ThreadCleanup();
}

// The client's way to be sure of the order: the thread is started suspended, registered, and
// only then let run, so its own unregistration always finds its registration. The thread reads
// its handle and id, stored before it runs.
struct SuspendedWorker {
  HANDLE handle = nullptr;
  uint32_t id = 0;
  bool ran = false;
};
void RunSuspendedWorker(void* raw) {
  auto* worker = static_cast<SuspendedWorker*>(raw);
  worker->ran = true;
  UnregisterThreadHandle(worker->handle, worker->id);
}

TEST(ThreadExports, AThreadStartedSuspendedIsRegisteredBeforeItRuns) {
  constexpr int kThreads = 50;
  const uint32_t openBefore = varok_test::OpenHandles();
  std::vector<SuspendedWorker> workers(kThreads);
  ThreadStartup();
  for (SuspendedWorker& worker : workers) {
    worker.handle = varok_test::StartSuspendedThread(&RunSuspendedWorker, &worker, &worker.id);
    ASSERT_NE(worker.handle, nullptr);
    RegisterThreadHandle(worker.handle);
    varok_test::ResumeThread(worker.handle);
  }
  ThreadCleanup();  // waits for every one of them
  int ran = 0, stillOpen = 0;
  for (const SuspendedWorker& worker : workers) {
    ran += worker.ran ? 1 : 0;
    stillOpen += varok_test::IsOpen(worker.handle, worker.id) ? 1 : 0;
  }
  EXPECT_EQ(ran, kThreads);
  EXPECT_EQ(stillOpen, 0);
  EXPECT_EQ(varok_test::OpenHandles(), openBefore);
}

// Several creators at once, each inside its own nested startup and cleanup, start short
// threads; half unregister themselves, half are unregistered by their creator. The outermost
// cleanup must return with every handle closed exactly once.
TEST(ThreadExports, ManyShortThreadsFromSeveralCreatorsAreAllClosedOnce) {
  constexpr int kCreators = 4;
  constexpr int kThreadsPerCreator = 75;
  const uint32_t openBefore = varok_test::OpenHandles();
  const uint32_t failedBefore = varok_test::FailedCloses();

  struct Worker {
    std::unique_ptr<TestThread> thread;
    bool bySelf;
  };
  std::vector<std::vector<Worker>> workers(kCreators);

  ThreadStartup();
  std::vector<std::thread> creators;
  for (int c = 0; c < kCreators; ++c) {
    creators.emplace_back([&workers, c] {
      ThreadStartup();
      std::vector<Worker>& mine = workers[c];
      size_t unregistered = 0;  // this creator's threads before this index are dealt with
      auto unregisterStarted = [&mine, &unregistered] {
        for (; unregistered < mine.size(); ++unregistered) {
          Worker& w = mine[unregistered];
          if (!w.bySelf) UnregisterThreadHandle(w.thread->handle(), w.thread->id());
        }
      };
      for (int i = 0; i < kThreadsPerCreator; ++i) {
        const bool bySelf = i % 2 == 0;
        auto body = [bySelf](TestThread& self) {
          if (bySelf) UnregisterThreadHandle(self.handle(), self.id());
        };
        mine.push_back({std::make_unique<TestThread>(body), bySelf});
        TestThread& thread = *mine.back().thread;
        RegisterThreadHandle(thread.handle());
        thread.Release();  // after its registration, which its own unregistration matches
        if (i % 10 == 9) unregisterStarted();  // in batches, while later threads still start
      }
      unregisterStarted();
      ThreadCleanup();
    });
  }
  for (std::thread& creator : creators) creator.join();
  ThreadCleanup();  // the outermost: drains what the sweeps left

  int stillOpen = 0;
  for (const auto& mine : workers)
    for (const Worker& w : mine) stillOpen += w.thread->HandleOpen() ? 1 : 0;
  EXPECT_EQ(stillOpen, 0);
  workers.clear();  // their latches may hold handles of the run-time's own
  EXPECT_EQ(varok_test::OpenHandles(), openBefore);
  EXPECT_EQ(varok_test::FailedCloses(), failedBefore) << "no handle was closed twice";
}

}  // namespace
}  // namespace varok
