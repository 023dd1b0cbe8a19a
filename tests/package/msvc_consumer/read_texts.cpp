// The text readers from an MSVC-ABI module, linked against varok_text.lib through varok::text:
// a few readings of each kind, bit for bit as the readers' tests expect them, and the same
// texts read by the string values of varok.dll.
#include <cstdint>
#include <cstring>

#include "msvc_abi/freestanding_runtime.h"
#include "varok/exports.h"
#include "varok/text.h"
#include "varok/vardata.h"

using namespace varok;

namespace {

uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// `text` read by `reader` is `expected` exactly, and a string value of the DLL reads the same.
void Reads(bool (*reader)(const char*, double*), const char* text, double expected) {
  double read = -1.0;
  MSVC_CHECK(reader(text, &read));
  MSVC_CHECK(Bits(read) == Bits(expected));
  const VarData value = VarData::Adopt(KindAnsi, NewAnsiGuts(text));
  MSVC_CHECK(Bits(value.ToDouble()) == Bits(read));
}

void Readings() {
  Reads(&TextToNumber, "0x1A", 26.0);
  Reads(&TextToNumber, "0.3", 0.30000000000000004);
  Reads(&TextToTime, "12:30", 0.008680555555555556);
  Reads(&TextToTime, "12/31/1999 12:00", 36525.5);
  bool yes = false;
  MSVC_CHECK(TextToBool("Yes", &yes) && yes);
  double wide = 0.0;
  MSVC_CHECK(WideTextToNumber(L"-2.5e-3", &wide) && Bits(wide) == Bits(-0.0025000000000000005));
  double untouched = 7.0;
  MSVC_CHECK(!TextToNumber("hello", &untouched) && untouched == 7.0);
  CalendarDate date{};
  MSVC_CHECK(DayValueToDate(36525.5, &date));
  MSVC_CHECK_EQ(date.year, 1999);
  MSVC_CHECK_EQ(date.hour, 12);
}

}  // namespace

extern "C" int ClientMain() {
  msvc_test::RunGroup("varok_text.lib: the readers in MSVC's ABI", &Readings);
  const int failures = msvc_test::FailureCount();
  printf(failures == 0 ? "msvc text readers: PASSED\n" : "msvc text readers: FAILED (%d checks)\n",
         failures);
  fflush(nullptr);
  ExitProcess(failures == 0 ? 0 : 1);
}
