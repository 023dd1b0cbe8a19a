// varok/debug_check.h: VRK_DEBUG_CHECK, the invariant checks of the library and of its inline code.
//
// A failed check writes "varok: FILE:LINE: MESSAGE" to standard error and aborts the process: it
// marks a caller's fault (a reference released once too often, a value adopting guts under a kind
// without GutsFlag) or the library's own, never a condition to handle. Checks are on in builds
// without NDEBUG (Debug, and with it the sanitizer presets) and compiled out otherwise, where the
// condition is not evaluated. Define VAROK_DEBUG_CHECKS to 1 or 0 to choose either way. In a
// freestanding module (no standard error) a failed check traps without a message.
#ifndef VAROK_DEBUG_CHECK_H
#define VAROK_DEBUG_CHECK_H

#ifndef VAROK_DEBUG_CHECKS
#ifdef NDEBUG
#define VAROK_DEBUG_CHECKS 0
#else
#define VAROK_DEBUG_CHECKS 1
#endif
#endif

#if VAROK_DEBUG_CHECKS && defined(__STDC_HOSTED__) && __STDC_HOSTED__ == 0
// A freestanding module has no standard error to write to: a failed check stops it at the spot.
#define VRK_DEBUG_CHECK(condition, message) ((condition) ? static_cast<void>(0) : __builtin_trap())
#elif VAROK_DEBUG_CHECKS
#include <cstdio>
#include <cstdlib>

namespace varok {
namespace debug_check_detail {

[[noreturn]] inline void Fail(const char* file, int line, const char* message) {
  std::fprintf(stderr, "varok: %s:%d: %s\n", file, line, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace debug_check_detail
}  // namespace varok

#define VRK_DEBUG_CHECK(condition, message) \
  ((condition) ? static_cast<void>(0)       \
               : ::varok::debug_check_detail::Fail(__FILE__, __LINE__, message))
#else
// Not evaluated, but still compiled, so that what a check names stays used.
#define VRK_DEBUG_CHECK(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

#endif  // VAROK_DEBUG_CHECK_H
