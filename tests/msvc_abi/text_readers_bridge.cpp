// The text readers of text_reader_functions.h for the readers' tests, in the tests' compiler:
// each calls the reader of the same name in varok_text.lib, compiled in MSVC's ABI, through the
// plain export of msvc_text_readers.dll (text_readers_module.cpp), found when first called.
// Linked in place of varok_text, so that the same tests check that library's answers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "msvc_abi/text_reader_functions.h"
#include "support/dynamic_library.h"
#include "textconv/reference_year.h"
#include "textconv/scanned_time_readers.h"
#include "textconv/time_of_day_reader.h"
#include "varok/text.h"

namespace {

// The module, loaded once and kept for the process.
void* ReadersModule() {
  static void* const module = varok_test::OpenLibrary("msvc_text_readers.dll");
  if (!module) {
    std::fprintf(stderr, "msvc_text_readers.dll could not be loaded\n");
    std::abort();
  }
  return module;
}

template <class Function>
Function Export(const char* name) {
  void* const found = varok_test::FindSymbol(ReadersModule(), name);
  if (!found) {
    std::fprintf(stderr, "msvc_text_readers.dll exports no %s\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

}  // namespace

namespace varok {

#define VRK_BRIDGE_READER(result, name, exported, parameters, arguments) \
  result name parameters {                                               \
    using Function = result(__cdecl*) parameters;                        \
    static const Function function = Export<Function>(#exported);        \
    return function arguments;                                           \
  }
VRK_TEXT_READER_FUNCTIONS(VRK_BRIDGE_READER)

}  // namespace varok
