// The C run-time's case-insensitive comparison on POSIX systems (the bench's CMake picks this
// folder or win32/ by platform).
#ifndef VAROK_BENCH_SUPPORT_RUN_TIME_CASE_COMPARE_H
#define VAROK_BENCH_SUPPORT_RUN_TIME_CASE_COMPARE_H

#include <strings.h>

namespace varok {
namespace bench {

inline int RunTimeCaseCompare(const char* a, const char* b) { return strcasecmp(a, b); }

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_RUN_TIME_CASE_COMPARE_H
