// The demo: a table format registered and values checked against it, step by step.
#ifndef VAROK_TOOLS_VAROK_DEMO_H
#define VAROK_TOOLS_VAROK_DEMO_H

#include <cstdio>

namespace varok_tool {

// Runs the demo, writing each step to `out`. Answers the exit status: 0 when every check gave
// the expected answer and every value the demo made was released at the end, 1 otherwise.
int RunDemo(std::FILE* out);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_DEMO_H
