// Many short threads started the way a client starts them without a suspended start: the creator
// hands a thread its handle once StartThread has answered and registers it afterwards (here in
// small batches), and the thread's last act is to unregister itself, so its unregistration
// comes before or after the registration as the two happen to run. Every round's final
// ThreadCleanup must return, with every handle closed exactly once: the process holds as many
// handles as before the round.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "support/test_thread.h"
#include "varok/exports.h"

namespace varok {
namespace {

using varok_test::Latch;

constexpr int kRounds = 20;
constexpr int kThreadsPerRound = 1000;
constexpr int kBatch = 8;
// At most this many threads are alive at once: a 32-bit process has room for few more stacks
// (fewer still with a sanitizer's own per-thread stacks), and the races under test are between
// a batch being registered and its threads unregistering themselves, not between thousands of
// live threads.
constexpr int kMaxLive = 64;
static_assert(kBatch < kMaxLive, "a thread waited for must have been registered already");
// A drain of a few thousand ended threads takes milliseconds; this bound only turns a hang into
// a failure that names its round, well before ctest's own time-out.
constexpr int kHangSeconds = 60;

// Ends the program with a message when it is still alive `seconds` after construction and not
// yet destroyed.
class HangGuard {
 public:
  HangGuard(int round, int seconds)
      : watch_([this, round, seconds] {
          if (done_.WaitAtMost(seconds * 1000)) return;
          std::fprintf(stderr, "ThreadCleanup of round %d has not returned after %d s\n", round,
                       seconds);
          std::fflush(stderr);
          std::abort();
        }) {}
  ~HangGuard() {
    done_.Open();
    watch_.join();
  }

 private:
  Latch done_;
  std::thread watch_;
};

struct Worker {
  Latch handed;  // opened once `handle` and `id` are stored
  HANDLE handle = nullptr;
  uint32_t id = 0;
  std::atomic<bool> unregistered{false};
};

void RunWorker(void* raw) {
  auto* worker = static_cast<Worker*>(raw);
  worker->handed.Wait();
  UnregisterThreadHandle(worker->handle, worker->id);  // the last use of its handle
  worker->unregistered.store(true);
}

TEST(ThreadRegistryStress, SelfUnregisteringThreadsInEitherOrderNeverHangTheCleanup) {
  const uint32_t failedBefore = varok_test::FailedCloses();
  int unregisteredFirst = 0;  // threads seen unregistered before their creator registered them
  for (int round = 0; round < kRounds; ++round) {
    const uint32_t openBefore = varok_test::OpenHandles();
    {
      std::unique_ptr<Worker[]> workers(new Worker[kThreadsPerRound]);
      ThreadStartup();
      int registered = 0;
      for (int i = 0; i < kThreadsPerRound; ++i) {
        // The thread kMaxLive places back is registered already (batches are smaller), so it
        // only has to reach its own unregistration.
        if (i >= kMaxLive) {
          while (!workers[i - kMaxLive].unregistered.load()) std::this_thread::yield();
        }
        Worker& worker = workers[i];
        worker.handle = varok_test::StartThread(&RunWorker, &worker, &worker.id);
        ASSERT_NE(worker.handle, nullptr) << "round " << round << ", thread " << i;
        worker.handed.Open();
        // Registered in batches of up to kBatch: the first of a batch has had time to finish,
        // the last has hardly begun.
        if (i % kBatch != kBatch - 1 && i != kThreadsPerRound - 1) continue;
        for (; registered <= i; ++registered) {
          if (workers[registered].unregistered.load()) ++unregisteredFirst;
          RegisterThreadHandle(workers[registered].handle);
        }
      }
      {
        HangGuard guard(round, kHangSeconds);
        ThreadCleanup();  // every thread has ended when it returns
      }
      int stillOpen = 0;
      for (int i = 0; i < kThreadsPerRound; ++i)
        stillOpen += varok_test::IsOpen(workers[i].handle, workers[i].id) ? 1 : 0;
      EXPECT_EQ(stillOpen, 0) << "round " << round;
    }  // the workers' latches go first: they may hold handles of the run-time's own
    EXPECT_EQ(varok_test::OpenHandles(), openBefore) << "round " << round;
  }
  EXPECT_EQ(varok_test::FailedCloses(), failedBefore) << "no handle was closed twice";
  std::printf("%d of %d threads unregistered themselves before their registration\n",
              unregisteredFirst, kRounds * kThreadsPerRound);
}

}  // namespace
}  // namespace varok
