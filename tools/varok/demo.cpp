#include "demo.h"

namespace varok_tool {

int RunDemo(std::FILE* out) {
  std::fputs("varok: the demo needs the format registry, which this build does not have yet\n", out);
  return 1;
}

}  // namespace varok_tool
