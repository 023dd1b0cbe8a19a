// The format exports called from a client's guts method while a check runs on the same thread:
// a nested check completes, also while a registration on another thread waits for the outer
// check; a registration, start or clear from inside a check cannot wait for the check it runs in,
// and is refused (in checked builds it ends the process, naming the misuse).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

#include "formats/forwarding_sequence.h"
#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "varok/debug_check.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using namespace varok_test;
using FormatReentrance = RegistryTest;

// A table of format "N" (member m) whose one record, holding a double for m, is a client's
// sequence: `onRead` runs the first time the check reads one of its elements.
NamedValue CallingTable(std::function<void()> onRead) {
  auto once = [onRead = std::move(onRead)](uint32_t) mutable {
    if (onRead) std::exchange(onRead, nullptr)();
  };
  const VarData record =
      VarData::Adopt(KindSequence, new ForwardingSequence(Record({Double(1)}), std::move(once)));
  return Named(Sequence({Sequence({Ansi("N"), Ansi("m")}), record}), {{"m", 0}});
}

// Ends the process when the test has not finished in time: a deadlock cannot be undone, and the
// run would otherwise wait for ever.
class Watchdog {
 public:
  explicit Watchdog(const char* what) {
    thread_ = std::thread([this, what] {
      for (int waited = 0; waited < 60000 && !done_.load(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!done_.load()) {
        std::fprintf(stderr, "deadlock: %s\n", what);
        std::abort();
      }
    });
  }
  ~Watchdog() {
    done_.store(true);
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST_F(FormatReentrance, ANestedCheckCompletesWhileAWriterWaits) {
  const NamedValue format = Table("N", {"m"}, {{Double(0)}});
  VDTAddFormat(&format, 0);
  const NamedValue inner = Table("N", {"m"}, {{Double(2)}});
  const NamedValue replacement = Table("n", {"m"}, {{Missing()}});
  std::thread writer;
  std::atomic<bool> writerStarted{false}, writerDone{false};
  bool nestedAnswer = false;
  const NamedValue outer = CallingTable([&] {
    // A registration that must wait for this check; the nested check comes once it waits.
    writer = std::thread([&] {
      writerStarted.store(true);
      VDTAddFormat(&replacement, 0);
      writerDone.store(true);
    });
    while (!writerStarted.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    nestedAnswer = VDTCheckFormat("N", &inner);
  });
  {
    const Watchdog watchdog("a check nested in a check while a writer waits");
    EXPECT_TRUE(VDTCheckFormat("N", &outer));
    writer.join();
  }
  EXPECT_TRUE(nestedAnswer) << "the nested check reads the registry as the outer check sees it";
  EXPECT_TRUE(writerDone.load());
  const NamedValue text = Table("N", {"m"}, {{Ansi("any")}});
  EXPECT_TRUE(VDTCheckFormat("N", &text)) << "the writer's replacement came after the checks";
}

// The three writers from inside a check. Checked builds end the process with a message naming the
// misuse; other builds refuse the call, which changes nothing, and the check goes on.
TEST_F(FormatReentrance, AWriterCalledFromInsideACheckIsRefused) {
  const NamedValue format = Table("N", {"m"}, {{Double(0)}});
  const NamedValue other = Table("Other", {"o"});
  const struct {
    const char* what;
    void (*call)(const NamedValue& other);
    const char* message;
  } cases[] = {
      {"VDTAddFormat", [](const NamedValue& o) { VDTAddFormat(&o, 1); },
       "VDTAddFormat: called from inside a format check"},
      {"VDTStartFormats", [](const NamedValue&) { VDTStartFormats(); },
       "VDTStartFormats: called from inside a format check"},
      {"VDTClearFormats", [](const NamedValue&) { VDTClearFormats(); },
       "VDTClearFormats: called from inside a format check"},
  };
  for (const auto& c : cases) {
    EmptyRegistry();
    VDTStartFormats();  // a count of 1: a clear inside would empty the registry
    VDTAddFormat(&format, 0);
    const NamedValue outer = CallingTable([&] { c.call(other); });
    if (VAROK_DEBUG_CHECKS) {
      GTEST_FLAG_SET(death_test_style, "threadsafe");
      EXPECT_DEATH(VDTCheckFormat("N", &outer), c.message) << c.what;
    } else {
      const Watchdog watchdog("a writer called from inside a check");
      EXPECT_TRUE(VDTCheckFormat("N", &outer)) << c.what;
      EXPECT_FALSE(VDTCheckFormat("Other", &other)) << c.what << ": nothing was registered";
      EXPECT_TRUE(VDTCheckFormat("N", &outer)) << c.what << ": the registry was not emptied";
    }
    VDTClearFormats();
    EXPECT_FALSE(VDTCheckFormat("N", &outer)) << c.what << ": the count was not changed";
  }
}

}  // namespace
}  // namespace varok
