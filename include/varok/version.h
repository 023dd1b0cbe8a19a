// varok/version.h: the version of these headers, the same as the library's they were installed
// with. The build compares these numbers with the CMake project's version and stops on a mismatch.
#ifndef VAROK_VERSION_H
#define VAROK_VERSION_H

#define VAROK_VERSION_MAJOR 0
#define VAROK_VERSION_MINOR 2
#define VAROK_VERSION_PATCH 0
// "MAJOR.MINOR.PATCH", a string literal.
#define VAROK_VERSION "0.2.0"

// One number that orders versions: MAJOR * 10000 + MINOR * 100 + PATCH.
#define VAROK_VERSION_NUMBER \
  (VAROK_VERSION_MAJOR * 10000 + VAROK_VERSION_MINOR * 100 + VAROK_VERSION_PATCH)

// VAROK_VERSION_COMPATIBLE(major, minor): 1 when code written for major.minor may use these
// headers, else 0; usable in #if and in static_assert. The major must be the same and the minor no
// older; while the major is 0 a new minor may break what the one before offered, so then the
// minor must be the same as well.
#define VAROK_VERSION_COMPATIBLE(major, minor) \
  ((major) == VAROK_VERSION_MAJOR &&           \
   ((major) == 0 ? (minor) == VAROK_VERSION_MINOR : (minor) <= VAROK_VERSION_MINOR))

#endif  // VAROK_VERSION_H
