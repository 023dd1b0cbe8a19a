// A DLL built as an MSVC-ABI compiler builds it and linked with varok_text.lib: exports each
// text reader of text_reader_functions.h under a plain name, so that a module of another
// compiler can call the readers of that library (text_readers_bridge.cpp).
#include <cstdint>

#include "msvc_abi/text_reader_functions.h"
#include "textconv/reference_year.h"
#include "textconv/scanned_time_readers.h"
#include "textconv/time_of_day_reader.h"
#include "varok/text.h"

using varok::CalendarDate;
using varok::DurationParts;
using varok::WideChar;

#define VRK_EXPORT_READER(result, name, exported, parameters, arguments) \
  extern "C" __declspec(dllexport) result __cdecl exported parameters {  \
    return varok::name arguments;                                        \
  }
VRK_TEXT_READER_FUNCTIONS(VRK_EXPORT_READER)
