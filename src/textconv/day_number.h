// Day numbers in the 1900 date system: day 1 is 1 January 1900, day 60 the 29 February 1900
// that the Gregorian calendar lacks, day 61 is 1 March 1900, day 65535 is 4 June 2079.
#ifndef VAROK_SRC_TEXTCONV_DAY_NUMBER_H
#define VAROK_SRC_TEXTCONV_DAY_NUMBER_H

#include <cstdint>

namespace varok {

// The largest day number; later dates do not exist in this system.
constexpr uint32_t kLastDayNumber = 0xFFFF;

// Entry 0 is February of a year divisible by 4; entries 1 to 12 are January to December.
inline constexpr uint8_t kDaysPerMonth[13] = {29, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The length of `month` (1 to 12) in `year`; every year divisible by 4 is a leap year, 1900 too.
inline unsigned DaysInMonth(unsigned month, unsigned year) {
  return kDaysPerMonth[month == 2 && year % 4 == 0 ? 0 : month];
}

// The day count of a valid date (day, month 1 to 12, year from 1900), counting every year
// divisible by 4 as a leap year. Not reduced to 16 bits: callers reject counts past
// kLastDayNumber instead of letting them wrap to a day of 1900.
// Months are counted from March (January and February belong to the year before), so that the
// leap day comes last in its year; floor((month + 1) * 30.6001) is the day count of the months
// before it. Inline: the date reader's end steps are a few instructions each.
inline uint32_t DayNumber(unsigned day, unsigned month, unsigned year) {
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  month += 1;
  return day + month * 306001u / 10000u + year / 4u + 365u * year - 694037u;
}

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_DAY_NUMBER_H
