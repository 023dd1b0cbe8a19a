// Hooks that only the test build of the library (varok_testing) exports: they drive the
// allocation seam so that tests can count live blocks and fail chosen allocations. They are
// declared like the library's exports (imported from the DLL by tests on Windows).
#ifndef VAROK_SRC_FRAME_TESTING_HOOKS_H
#define VAROK_SRC_FRAME_TESTING_HOOKS_H

#include <cstdint>

#include "varok/config.h"

extern "C" {

// Lets the next `skip` allocations succeed, then fails the `count` after them (0: none).
// Call with (0, 0) to stop failing. Counting starts anew with every call.
VRK_API void vrk_testing_FailAllocations(uint32_t skip, uint32_t count);
// Allocations that failed on purpose since the last vrk_testing_FailAllocations.
VRK_API uint32_t vrk_testing_FailedAllocations();
// Blocks allocated through the seam and not yet freed (guts, buffers, maps, AString buffers).
VRK_API int64_t vrk_testing_LiveBlocks();

}  // extern "C"

#endif  // VAROK_SRC_FRAME_TESTING_HOOKS_H
