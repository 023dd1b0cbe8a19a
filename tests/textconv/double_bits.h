// Test helper: the bit pattern of a double, so that results are compared exactly (signed zeros,
// infinities and the last bit of the mantissa all count).
#ifndef VAROK_TESTS_TEXTCONV_DOUBLE_BITS_H
#define VAROK_TESTS_TEXTCONV_DOUBLE_BITS_H

#include <cstdint>
#include <cstring>

namespace varok_test {

inline uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace varok_test

#endif  // VAROK_TESTS_TEXTCONV_DOUBLE_BITS_H
