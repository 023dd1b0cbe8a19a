// Held<T>: a guts reference owned by a test, released when the test lets go of it, so a failing
// assertion leaks nothing into the live-block counts of the tests after it.
#ifndef VAROK_TESTS_SUPPORT_HELD_GUTS_H
#define VAROK_TESTS_SUPPORT_HELD_GUTS_H

#include <memory>

namespace varok_test {

struct ReleaseGuts {
  template <class T>
  void operator()(T* guts) const {
    guts->Release();
  }
};

template <class T>
using Held = std::unique_ptr<T, ReleaseGuts>;

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_HELD_GUTS_H
