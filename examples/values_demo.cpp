// A first look at VarData: values of the inline kinds, read as booleans and numbers, compared.
#include <cstdio>

#include "varok/vardata.h"

int main() {
  using varok::VarData;
  const VarData values[] = {VarData::Missing(), VarData::Bool(true), VarData::Double(0.3),
                            VarData::Double(-0.0), VarData::Time(varok::kNanosecondsPerDay / 4)};
  const char* names[] = {"missing", "true", "0.3", "-0.0", "6 hours"};
  for (int i = 0; i < 5; ++i)
    std::printf("%-8s kind %-2u ToBool %-5s ToDouble %.17g\n", names[i], values[i].Kind(),
                values[i].ToBool() ? "true" : "false", values[i].ToDouble());
  std::printf("Compare(0.3, 6 hours) = %d (kinds order first)\n", values[2].Compare(values[4]));
  std::printf("Compare(-0.0, 0.3)    = %d\n", values[3].Compare(values[2]));
  return 0;
}
