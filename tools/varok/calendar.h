// Day values shown back in calendar terms: a date as year-month-day and time of day, a duration
// as hours, minutes and seconds. The calendar arithmetic is varok::text's (varok/text.h).
#ifndef VAROK_TOOLS_VAROK_CALENDAR_H
#define VAROK_TOOLS_VAROK_CALENDAR_H

#include <string>

#include "varok/text.h"

namespace varok_tool {

// The date of a day value in the 1900 date system (day 1 = 1900-01-01, day 60 = the 29 February
// 1900 that the system counts, day 61 = 1900-03-01), its fraction of a day rounded to the
// nearest second. `days` must lie in [1, 2^31).
varok::CalendarDate DateOfDayValue(double days);

// "YYYY-MM-DD HH:MM:SS".
std::string FormatDate(const varok::CalendarDate& date);

// A duration in days as "H:MM:SS" with the seconds' fraction to the millisecond when there is
// one ("0:01:59.5"); hours are not folded into days ("25:00:00"). Empty for a million days or
// more and for values that are not finite: those are only shown as days.
std::string FormatDuration(double days);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_CALENDAR_H
