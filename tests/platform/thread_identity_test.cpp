// What a handle says of its thread, the same on both platforms: the thread's id, also through a
// duplicate of the handle or of the current-thread pseudo-handle; no id for anything else.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/test_thread.h"

namespace varok {
namespace {

using varok_test::Latch;

struct Body {
  Latch finish;
  HANDLE own = nullptr;  // made by the thread itself from its pseudo-handle
  uint32_t ownId = 0;
};

void RunBody(void* raw) {
  auto* body = static_cast<Body*>(raw);
  body->own = varok_test::Duplicate(platform::GetCurrentThread());
  body->ownId = platform::GetThreadId(platform::GetCurrentThread());
  body->finish.Wait();
}

TEST(ThreadIdentity, EveryHandleOfAThreadNamesItsIdAndWaitsForItsEnd) {
  Body body;
  uint32_t id = 0;
  HANDLE thread = platform::StartSuspendedThread(&RunBody, &body, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(platform::GetThreadId(thread), id);
  HANDLE copy = varok_test::Duplicate(thread);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, thread);
  EXPECT_EQ(platform::GetThreadId(copy), id);
  platform::ResumeThread(thread);
  ASSERT_TRUE(varok_test::CloseThreadHandle(thread));
  EXPECT_EQ(platform::GetThreadId(thread), 0u) << "a closed handle names no thread";
  EXPECT_EQ(platform::WaitForSingleObject(copy, 0), platform::kWaitTimeout)
      << "the duplicate still names the running thread";

  body.finish.Open();
  ASSERT_TRUE(varok_test::WaitFor(copy));
  ASSERT_NE(body.own, nullptr);
  EXPECT_EQ(body.ownId, id);
  EXPECT_EQ(platform::GetThreadId(body.own), id);
  EXPECT_EQ(platform::WaitForSingleObject(body.own, 0), platform::kWaitObject0) << "it has ended";
  EXPECT_TRUE(varok_test::CloseThreadHandle(body.own));
  EXPECT_TRUE(varok_test::CloseThreadHandle(copy));
}

TEST(ThreadIdentity, AnEventNamesNoThread) {
  HANDLE event = platform::CreateEventA(nullptr, 1, 0, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(platform::GetThreadId(event), 0u);
  HANDLE copy = varok_test::Duplicate(event);
  ASSERT_NE(copy, nullptr);
  platform::SetEvent(event);
  EXPECT_EQ(platform::WaitForSingleObject(copy, 0), platform::kWaitObject0) << "the same event";
  EXPECT_TRUE(varok_test::CloseThreadHandle(copy));
  EXPECT_TRUE(varok_test::CloseThreadHandle(event));
}

}  // namespace
}  // namespace varok
