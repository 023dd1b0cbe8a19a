// The C run-time's case-insensitive comparison on Windows, whose run-time has no strcasecmp (the
// bench's CMake picks this folder or posix/ by platform).
#ifndef VAROK_BENCH_SUPPORT_RUN_TIME_CASE_COMPARE_H
#define VAROK_BENCH_SUPPORT_RUN_TIME_CASE_COMPARE_H

#include <string.h>

namespace varok {
namespace bench {

inline int RunTimeCaseCompare(const char* a, const char* b) { return _stricmp(a, b); }

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_RUN_TIME_CASE_COMPARE_H
