// The layer's thread start: a thread started suspended runs its function only once resumed.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/test_thread.h"

namespace varok {
namespace {

using varok_test::Latch;

struct Body {
  Latch ran;
  Latch finish;
};

// Opens ran to show that the function was entered, then blocks on finish, so the thread is still
// alive when the test resumes it a second time.
void RunBody(void* raw) {
  auto* body = static_cast<Body*>(raw);
  body->ran.Open();
  body->finish.Wait();
}

TEST(ThreadStart, ASuspendedThreadRunsOnlyOnceResumed) {
  Body body;
  uint32_t id = 0;
  HANDLE thread = platform::StartSuspendedThread(&RunBody, &body, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(body.ran.WaitAtMost(50)) << "ran before it was resumed";
  EXPECT_EQ(platform::WaitForSingleObject(thread, 0), platform::kWaitTimeout);

  // The answer is the suspend count from before the call: 1 here, then 0 once the thread runs.
  EXPECT_EQ(platform::ResumeThread(thread), 1u);
  body.ran.Wait();
  EXPECT_EQ(platform::ResumeThread(thread), 0u) << "it runs already";
  body.finish.Open();
  // The thread uses body, a local of this test, so it must end before the test returns.
  EXPECT_EQ(platform::WaitForSingleObject(thread, platform::kInfinite), platform::kWaitObject0);
  EXPECT_NE(platform::CloseHandle(thread), 0);
}

TEST(ThreadStart, OnlyAThreadHandleCanBeResumed) {
  HANDLE event = platform::CreateEventA(nullptr, 1, 0, nullptr);
  ASSERT_NE(event, nullptr);
  // The event is still open here, so it is refused for its kind.
  EXPECT_EQ(platform::ResumeThread(event), platform::kResumeFailed);
  EXPECT_NE(platform::CloseHandle(event), 0);
  EXPECT_EQ(platform::ResumeThread(event), platform::kResumeFailed) << "a closed handle";
}

}  // namespace
}  // namespace varok
