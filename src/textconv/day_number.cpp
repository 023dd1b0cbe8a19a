#include "textconv/day_number.h"

namespace varok {

// Months are counted from March (January and February belong to the year before), so that the
// leap day comes last in its year; floor((month + 1) * 30.6001) is the day count of the months
// before it.
uint32_t DayNumber(unsigned day, unsigned month, unsigned year) {
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  month += 1;
  return day + month * 306001u / 10000u + year / 4u + 365u * year - 694037u;
}

}  // namespace varok
