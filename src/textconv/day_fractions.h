// Whole hours, minutes and seconds as fractions of a day, divided at compile time. A division
// at run time waits about 13 cycles for its result; these tables give the same bits, since
// compile-time double division rounds exactly as run-time SSE2 division does.
#ifndef VAROK_SRC_TEXTCONV_DAY_FRACTIONS_H
#define VAROK_SRC_TEXTCONV_DAY_FRACTIONS_H

#include <array>
#include <cstddef>

namespace varok {

namespace detail {
template <size_t N>
constexpr std::array<double, N> DayFractions(double unitsPerDay) {
  std::array<double, N> fractions{};
  for (size_t i = 0; i < N; ++i) fractions[i] = static_cast<double>(i) / unitsPerDay;
  return fractions;
}
}  // namespace detail

// kHoursInDays[h] = h / 24.0 for h below 24; kMinutesInDays[m] = m / 1440.0 and
// kSecondsInDays[s] = s / 86400.0 for m and s below 60.
inline constexpr std::array<double, 24> kHoursInDays = detail::DayFractions<24>(24.0);
inline constexpr std::array<double, 60> kMinutesInDays = detail::DayFractions<60>(1440.0);
inline constexpr std::array<double, 60> kSecondsInDays = detail::DayFractions<60>(86400.0);

// whole / unitsPerDay for a double `whole` holding a non-negative whole number, taken from
// `fractions` (DayFractions of unitsPerDay) when it lies within the table: the same bits.
template <size_t N>
inline double WholeInDays(double whole, const std::array<double, N>& fractions,
                          double unitsPerDay) {
  return whole < static_cast<double>(N) ? fractions[static_cast<int>(whole)] : whole / unitsPerDay;
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_DAY_FRACTIONS_H
