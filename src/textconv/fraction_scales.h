// The weights of fraction digits: entry k is 1.0 divided by 10 k times, each division rounded
// to double on its own, as the number reader's arithmetic prescribes. Reading the weight from
// this table instead of dividing per digit takes a division off the digit loop; the values are
// the same bits (compile-time double arithmetic rounds exactly as run-time SSE2 does).
#ifndef VAROK_SRC_TEXTCONV_FRACTION_SCALES_H
#define VAROK_SRC_TEXTCONV_FRACTION_SCALES_H

#include <array>
#include <cstddef>

namespace varok {

namespace detail {
constexpr size_t CountFractionScales() {
  size_t count = 1;
  for (double scale = 1.0; scale != 0.0; scale /= 10.0) ++count;
  return count;
}
}  // namespace detail

// The table runs down to the first weight that is 0.0; every later weight is 0.0 as well.
constexpr size_t kFractionScaleCount = detail::CountFractionScales();

namespace detail {
constexpr std::array<double, kFractionScaleCount> MakeFractionScales() {
  std::array<double, kFractionScaleCount> scales{};
  scales[0] = 1.0;
  for (size_t k = 1; k < kFractionScaleCount; ++k) scales[k] = scales[k - 1] / 10.0;
  return scales;
}
}  // namespace detail

inline constexpr std::array<double, kFractionScaleCount> kFractionScales =
    detail::MakeFractionScales();
static_assert(kFractionScales[kFractionScaleCount - 1] == 0.0, "the last weight must be zero");

// The weight of the k-th fraction digit (k >= 1): 1.0 divided by 10 k times.
inline double FractionWeight(size_t k) {
  return kFractionScales[k < kFractionScaleCount ? k : kFractionScaleCount - 1];
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_FRACTION_SCALES_H
