// A client of the installed library: makes values, reads a text, keeps names in a name map.
// Prints each answer and exits 0 when all are the expected ones.
#include <cstdio>

#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/vardata.h"

int main() {
  using varok::VarData;
  int wrong = 0;
  auto expect = [&wrong](bool ok, const char* what) {
    std::printf("%-5s %s\n", ok ? "ok" : "WRONG", what);
    if (!ok) ++wrong;
  };

  // Inline values need no library call; a string value owns the reference NewAnsiGuts gives.
  VarData day = VarData::Time(varok::kNanosecondsPerDay);
  expect(day.ToDouble() == 1.0, "a time value of one day reads as 1.0");
  VarData date = VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts("12/31/1999 12:00"));
  expect(date.ToDouble() == 36525.5, "\"12/31/1999 12:00\" reads as day 36525.5");
  VarData word = VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts("Yes"));
  expect(word.ToBool(), "\"Yes\" reads as true");

  // A name map: keys compare without regard to case; the first spelling and value stay.
  varok::SIMap names = varok::SIMapCreate();
  const varok::AString width("Width"), shouted("WIDTH"), depth("depth");
  varok::SIMapInsert(names, &width, 0);
  varok::SIMapInsert(names, &shouted, 5);
  varok::SIMapInsert(names, &depth, 1);
  expect(varok::SIMapSize(names) == 2 && varok::SIMapFind(names, &shouted) == 0, "WIDTH finds Width's 0");
  varok::SIMapDestroy(names);

  return wrong == 0 ? 0 : 1;
}
