// WriterFirstSharedMutex: readers share it with each other, a writer has it alone, and a reader
// that comes while a writer waits for the readers inside gets in after that writer, not before.
#include "frame/writer_first_shared_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace varok {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `done()` or `limit` has passed; answers done().
template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

// Who got in, in order; each thread appends its letter while it holds the mutex.
class Arrivals {
 public:
  void Record(char who) {
    const std::lock_guard<std::mutex> lock(mutex_);
    order_ += who;
  }
  std::string Order() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return order_;
  }

 private:
  std::mutex mutex_;
  std::string order_;
};

TEST(WriterFirstSharedMutex, ReadersGetInBesideAReaderInside) {
  WriterFirstSharedMutex mutex;
  const std::shared_lock<WriterFirstSharedMutex> first(mutex);
  std::atomic<bool> secondIn{false};
  std::thread second([&] {
    const std::shared_lock<WriterFirstSharedMutex> reading(mutex);
    secondIn.store(true);
  });
  second.join();  // would never return if readers waited for each other
  EXPECT_TRUE(secondIn.load());
}

// A reader holds the mutex; a writer comes and waits for it; then a second reader comes. The
// second reader must queue behind the writer: with readers let in past a waiting writer, a steady
// stream of overlapping readers keeps every writer out.
TEST(WriterFirstSharedMutex, AReaderArrivingAfterAWaitingWriterGetsInAfterIt) {
  WriterFirstSharedMutex mutex;
  Arrivals arrivals;
  mutex.lock_shared();
  std::thread writer([&] {
    const std::lock_guard<WriterFirstSharedMutex> writing(mutex);
    arrivals.Record('W');
  });
  EXPECT_TRUE(WaitFor([&] { return mutex.WriterAbout(); }, std::chrono::seconds(5)))
      << "the writer announces itself while it waits for the reader inside";

  std::atomic<bool> lateReaderIn{false};
  std::thread lateReader([&] {
    const std::shared_lock<WriterFirstSharedMutex> reading(mutex);
    arrivals.Record('R');
    lateReaderIn.store(true);
  });
  // Time for the late reader to get in, were it let in past the writer.
  EXPECT_FALSE(WaitFor([&] { return lateReaderIn.load(); }, std::chrono::milliseconds(200)))
      << "a reader got in while a writer was waiting";
  EXPECT_EQ(arrivals.Order(), "") << "nobody gets in while the first reader is inside";

  mutex.unlock_shared();
  writer.join();
  lateReader.join();
  EXPECT_EQ(arrivals.Order(), "WR") << "the writer first, then the reader that came after it";
}

// Writers change two fields that readers find equal: a reader never sees a writer half-way, and
// two writers never overlap (ThreadSanitizer reports any access the mutex fails to order).
TEST(WriterFirstSharedMutex, AWriterHasItAloneAmongReadersAndWriters) {
  WriterFirstSharedMutex mutex;
  uint64_t first = 0, second = 0;  // changed together under the writer side only
  std::atomic<uint64_t> unequal{0};
  std::vector<std::thread> threads;
  constexpr int kRounds = 2000;
  for (int w = 0; w < 2; ++w) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        const std::lock_guard<WriterFirstSharedMutex> writing(mutex);
        ++first;
        std::this_thread::yield();
        ++second;
      }
    });
  }
  for (int r = 0; r < 4; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        const std::shared_lock<WriterFirstSharedMutex> reading(mutex);
        if (first != second) unequal.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(unequal.load(), 0u) << "a reader saw a writer half-way";
  EXPECT_EQ(first, 2u * kRounds) << "a writer's change was lost to another writer";
  EXPECT_EQ(second, 2u * kRounds);
}

}  // namespace
}  // namespace varok
