// RegistryTest: a leak-checked fixture for tests that register formats. The start count is 0
// when each test begins, and each test leaves it at 0; the registry is emptied after every test
// (one more start and its clear bring the count to exactly 0) before the leak check runs.
#ifndef VAROK_TESTS_FORMATS_REGISTRY_TEST_FIXTURE_H
#define VAROK_TESTS_FORMATS_REGISTRY_TEST_FIXTURE_H

#include "support/leak_check.h"
#include "varok/exports.h"

namespace varok_test {

// Empties the registry when the start count is 0, leaving the count at 0.
inline void EmptyRegistry() {
  varok::VDTStartFormats();
  varok::VDTClearFormats();
}

class RegistryTest : public LeakCheckTest {
 protected:
  void TearDown() override {
    EmptyRegistry();
    LeakCheckTest::TearDown();
  }
};

}  // namespace varok_test

#endif  // VAROK_TESTS_FORMATS_REGISTRY_TEST_FIXTURE_H
