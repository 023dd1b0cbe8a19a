// DeliberateLeak: while alive, blocks allocated on this thread are not reported by LeakSanitizer.
// For the few tests whose subject is memory that is left allocated on purpose (entries that stay
// registered when the library is unloaded); a no-op in builds without AddressSanitizer.
#ifndef VAROK_TESTS_SUPPORT_DELIBERATE_LEAK_H
#define VAROK_TESTS_SUPPORT_DELIBERATE_LEAK_H

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VRK_TEST_LSAN 1
#else
#define VRK_TEST_LSAN 0
#endif

namespace varok_test {

class DeliberateLeak {
 public:
  DeliberateLeak() {
#if VRK_TEST_LSAN
    __lsan_disable();
#endif
  }
  ~DeliberateLeak() {
#if VRK_TEST_LSAN
    __lsan_enable();
#endif
  }
  DeliberateLeak(const DeliberateLeak&) = delete;
  DeliberateLeak& operator=(const DeliberateLeak&) = delete;
};

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_DELIBERATE_LEAK_H
