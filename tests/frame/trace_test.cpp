// The trace, built with its switch on.
#include <gtest/gtest.h>

#include <string>

#include "frame/dll_main.h"
#include "frame/trace.h"

#if !VRK_PLATFORM_WINDOWS
#include "platform/platform.h"  // this program's own copy of the layer's debug output
#endif

namespace {

// Sink appends, so anything extra shows up too; each case must clear the text first.
std::string sunk;
#if !VRK_PLATFORM_WINDOWS
void Sink(const char* text) { sunk += text; }
#endif

class TraceTest : public ::testing::Test {
 protected:
#if !VRK_PLATFORM_WINDOWS
  void SetUp() override {
    sunk.clear();
    varok::platform::SetDebugOutputSink(&Sink);
  }
  void TearDown() override { varok::platform::SetDebugOutputSink(nullptr); }
#endif
  // What reached the debugger: the sink where the layer has one, else the trace buffer.
  static std::string Emitted() {
    // An ordinary condition, not #if, so both arms compile on every platform; that is why sunk is
    // declared everywhere.
    return VRK_PLATFORM_WINDOWS ? std::string(varok::TraceBuffer()) : sunk;
  }
};

// 1024 bytes leave 1023 characters beside the NUL. A message of 1023 passes whole; one of 1024
// becomes its first 1020 characters plus "...", again 1023.
TEST_F(TraceTest, MessagesAreCutAt1024BytesWithTheirNul) {
  struct Case {
    size_t length;
    bool cut;
  } cases[] = {{0, false},   {1, false},   {1022, false}, {1023, false},
               {1024, true}, {1025, true}, {5000, true}};
  for (const Case& c : cases) {
    sunk.clear();
    std::string message(c.length, 'x');
    // A distinct last character shows whether the true end of the message survived.
    if (c.length) message.back() = 'y';
    varok::TraceMessage("%s", message.c_str());
    std::string expected = c.cut ? message.substr(0, 1020) + "..." : message;
    EXPECT_EQ(Emitted(), expected) << "length " << c.length;
  }
}

TEST_F(TraceTest, FormatsLikePrintf) {
  varok::TraceMessage("%d-%s-%.1f", 42, "ab", 2.5);
  EXPECT_EQ(Emitted(), "42-ab-2.5");
}

TEST_F(TraceTest, EveryEntryPointCallTracesFirstAndAnswersTrue) {
  // The four Windows reasons: process detach, process attach, thread attach, thread detach.
  for (varok::platform::DWORD reason : {0u, 1u, 2u, 3u}) {
    sunk.clear();
    EXPECT_EQ(DllMain(nullptr, reason, nullptr), 1) << "reason " << reason;
    EXPECT_EQ(Emitted(), "Varok::DllMain()\n") << "reason " << reason;
  }
}

}  // namespace
