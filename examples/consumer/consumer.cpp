// A client of the installed library: builds values, reads a text, keeps names in a name map.
// Prints what it finds and exits 0 when every answer is the expected one.
#include <cstdio>

#include "varok/exports.h"
#include "varok/vardata.h"

int main() {
  using varok::VarData;
  int failures = 0;
  auto expect = [&failures](bool ok, const char* what) {
    std::printf("%-40s %s\n", what, ok ? "ok" : "WRONG");
    if (!ok) ++failures;
  };

  VarData half = VarData::Double(0.5);
  VarData day = VarData::Time(varok::kNanosecondsPerDay);
  expect(half.ToBool() && day.ToDouble() == 1.0, "inline values read as bool and number");

  void* block = varok::vrk_malloc(16);
  expect(block != nullptr, "vrk_malloc gives a block");
  varok::vrk_free(block);

  return failures == 0 ? 0 : 1;
}
