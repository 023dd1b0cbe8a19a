// A small check harness for the C tests of the C face (no test framework reaches C99 on every
// compiler here): failed checks are printed with their line and counted, and each group says
// whether all of its checks held.
#ifndef VAROK_TESTS_CFACE_C_CHECK_H
#define VAROK_TESTS_CFACE_C_CHECK_H

#include <stdio.h>

static int c_check_failures = 0;

static void CheckFailed(int line, const char* what) {
  ++c_check_failures;
  printf("  line %d: check failed: %s\n", line, what);
}

static void CheckFailedEqual(int line, const char* actual, const char* expected, long long seen,
                             long long wanted) {
  ++c_check_failures;
  printf("  line %d: %s is %lld, expected %s = %lld\n", line, actual, seen, expected, wanted);
}

// Runs one named group of checks and prints whether all of them held.
static void RunGroup(const char* name, void (*group)(void)) {
  const int before = c_check_failures;
  group();
  printf("[%s] %s\n", c_check_failures == before ? "  OK  " : "FAILED", name);
  fflush(NULL);
}

#define CHECK(condition) ((condition) ? (void)0 : CheckFailed(__LINE__, #condition))
#define CHECK_EQ(actual, expected)                                                        \
  do {                                                                                    \
    const long long seen_ = (long long)(actual), wanted_ = (long long)(expected);         \
    if (seen_ != wanted_) CheckFailedEqual(__LINE__, #actual, #expected, seen_, wanted_); \
  } while (0)

#endif  // VAROK_TESTS_CFACE_C_CHECK_H
