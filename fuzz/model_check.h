// What the script-driven fuzz targets share: failing with a message (libFuzzer keeps the input
// that caused it) and running one input with a check that it leaves no library block behind.
#ifndef VAROK_FUZZ_MODEL_CHECK_H
#define VAROK_FUZZ_MODEL_CHECK_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frame/testing_hooks.h"

namespace varok_fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "the library disagrees with the model: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

#ifndef VAROK_FUZZ_MAX_LEN
#error "a script target is built with VAROK_FUZZ_MAX_LEN, its longest input (fuzz/CMakeLists.txt)"
#endif
// The bytes of an input a script reads: its first kLongestInput. A longer script only repeats
// what a shorter one does, and the cost of the models' checks grows with it; libFuzzer is run
// with -max_len at this length, so that a corpus entry holds no bytes that are never read.
constexpr size_t kLongestInput = VAROK_FUZZ_MAX_LEN;

// Runs the script of one input; everything it made must be released by its end, so the
// library's live blocks are as many afterwards as before. The answer for libFuzzer.
inline int RunLeakChecked(const uint8_t* data, size_t size, void (*script)(FuzzedDataProvider&),
                          const char* leftLive) {
  const int64_t live = vrk_testing_LiveBlocks();
  {
    FuzzedDataProvider input(data, size < kLongestInput ? size : kLongestInput);
    script(input);
  }
  if (vrk_testing_LiveBlocks() != live) Fail(leftLive);
  return 0;
}

}  // namespace varok_fuzz

#endif  // VAROK_FUZZ_MODEL_CHECK_H
