// The reference year: completes two-digit years and dates written without a year. Read once per
// process from the local clock, on the first date that needs it, and kept from then on.
#ifndef VAROK_SRC_TEXTCONV_REFERENCE_YEAR_H
#define VAROK_SRC_TEXTCONV_REFERENCE_YEAR_H

#include <cstdint>

#include "varok/text.h"

namespace varok {

// Years before this one on the clock are taken as this one.
constexpr uint16_t kEarliestReferenceYear = 1988;

// ReferenceYear() (varok/text.h) reads the local clock (GetLocalTime) if the year is not yet
// known. Safe on any thread: racing first readers store the same year.

// Test seam: sets the reference year; 0 forgets it, so that the next date reads the clock.
void SetReferenceYearForTesting(uint16_t year);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_REFERENCE_YEAR_H
