/*
 * Both overloads scan with TimeOfDayMachine, so narrow and wide texts obey the same grammar and
 * range checks.
 */
#include "textconv/time_of_day_reader.h"

#include "textconv/table_scanner.h"
#include "textconv/time_of_day_machine.h"

namespace varok {

bool TextToTimeOfDay(const char* text, double* fraction) {
  // "6:" is accepted as 0.25: the colon stores hour 6 and the minute stays 0.
  return ScanValue<TimeOfDayMachine>(text, fraction);
}
bool TextToTimeOfDay(const WideChar* text, double* fraction) {
  return ScanValue<TimeOfDayMachine>(text, fraction);
}

}  // namespace varok
