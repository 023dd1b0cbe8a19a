// The pieces of an MSVC run-time that the freestanding test modules need: the floating-point
// marker the compiler references, the allocating operators over msvcrt's heap, and the harness.
#include "msvc_abi/freestanding_runtime.h"

#include <new>

extern "C" int _fltused = 0;

void* operator new(size_t bytes) { return malloc(bytes ? bytes : 1); }
void operator delete(void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }

namespace msvc_test {
namespace {
int failures = 0;
}  // namespace

void Fail(int line, const char* what) {
  ++failures;
  printf("  line %d: check failed: %s\n", line, what);
}

void FailEqual(int line, const char* actual, const char* expected, long long actualValue,
               long long expectedValue) {
  ++failures;
  printf("  line %d: %s is %lld, expected %s = %lld\n", line, actual, actualValue, expected,
         expectedValue);
}

int FailureCount() { return failures; }

void RunGroup(const char* name, void (*group)()) {
  const int before = failures;
  group();
  printf("[%s] %s\n", failures == before ? "  OK  " : "FAILED", name);
  fflush(nullptr);
}

}  // namespace msvc_test
