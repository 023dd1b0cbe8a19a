// The text readers that the readers' tests call, one line each: the result, the name in
// namespace varok, the plain name the MSVC-ABI module exports it under, the parameters and the
// arguments. text_readers_module.cpp (clang in MSVC mode, linked with varok_text.lib) exports
// each; text_readers_bridge.cpp (the tests' compiler) defines each by a call into that module,
// so that the readers' tests run against the readers of varok_text.lib.
#ifndef VAROK_TESTS_MSVC_ABI_TEXT_READER_FUNCTIONS_H
#define VAROK_TESTS_MSVC_ABI_TEXT_READER_FUNCTIONS_H

#define VRK_TEXT_READER_FUNCTIONS(X)                                                               \
  X(bool, TextToBool, msvc_TextToBool, (const char* text, bool* value), (text, value))             \
  X(bool, WideTextToBool, msvc_WideTextToBool, (const WideChar* text, bool* value), (text, value)) \
  X(bool, TextToNumber, msvc_TextToNumber, (const char* text, double* value), (text, value))       \
  X(bool, WideTextToNumber, msvc_WideTextToNumber, (const WideChar* text, double* value),          \
    (text, value))                                                                                 \
  X(bool, TextToTime, msvc_TextToTime, (const char* text, double* days), (text, days))             \
  X(bool, WideTextToTime, msvc_WideTextToTime, (const WideChar* text, double* days), (text, days)) \
  X(bool, TextToDuration, msvc_TextToDuration, (const char* text, double* days), (text, days))     \
  X(bool, WideTextToDuration, msvc_WideTextToDuration, (const WideChar* text, double* days),       \
    (text, days))                                                                                  \
  X(bool, TextToDate, msvc_TextToDate, (const char* text, double* days), (text, days))             \
  X(bool, WideTextToDate, msvc_WideTextToDate, (const WideChar* text, double* days), (text, days)) \
  X(uint16_t, ReferenceYear, msvc_ReferenceYear, (), ())                                           \
  X(void, SetReferenceYearForTesting, msvc_SetReferenceYearForTesting, (uint16_t year), (year))    \
  X(bool, DayValueToDate, msvc_DayValueToDate, (double days, CalendarDate* date), (days, date))    \
  X(bool, DayValueToDuration, msvc_DayValueToDuration, (double days, DurationParts* parts),        \
    (days, parts))                                                                                 \
  X(bool, ScanDuration, msvc_ScanDuration, (const char* text, double* days), (text, days))         \
  X(bool, ScanDuration, msvc_WideScanDuration, (const WideChar* text, double* days), (text, days)) \
  X(bool, ScanDate, msvc_ScanDate, (const char* text, double* days), (text, days))                 \
  X(bool, ScanDate, msvc_WideScanDate, (const WideChar* text, double* days), (text, days))         \
  X(bool, TextToTimeOfDay, msvc_TextToTimeOfDay, (const char* text, double* days), (text, days))   \
  X(bool, TextToTimeOfDay, msvc_WideTextToTimeOfDay, (const WideChar* text, double* days),         \
    (text, days))

#endif  // VAROK_TESTS_MSVC_ABI_TEXT_READER_FUNCTIONS_H
