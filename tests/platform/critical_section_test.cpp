// The platform's critical sections: mutual exclusion under contention, and recursion by the owner
// while other threads wait for its last Leave.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace varok {
namespace {

TEST(CriticalSection, LetsOneThreadInAtATime) {
  platform::CriticalSection section;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  long total = 0;  // changed only under the section
  constexpr int kThreads = 8, kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        platform::CriticalSectionGuard guard(section);
        if (inside.fetch_add(1) != 0) overlapped = true;
        total = total + 1;
        inside.fetch_sub(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(total, long{kThreads} * kRounds);
}

TEST(CriticalSection, OwnerEntersAgainAndOthersWaitForItsLastLeave) {
  platform::CriticalSection section;
  std::atomic<bool> otherEntered{false};
  section.Enter();
  section.Enter();
  std::thread other([&] {
    platform::CriticalSectionGuard guard(section);
    otherEntered = true;
  });
  section.Leave();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherEntered) << "the owner still holds the section once";
  section.Leave();
  other.join();
  EXPECT_TRUE(otherEntered);
  // Free again, and enterable by its former waiter's successor.
  platform::CriticalSectionGuard again(section);
}

}  // namespace
}  // namespace varok
