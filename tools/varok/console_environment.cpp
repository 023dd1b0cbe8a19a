// The part of the console that no platform changes: what the environment asks of the output.
#include <cstdlib>
#include <cstring>

#include "console.h"

namespace varok_tool {

bool EnvironmentRefusesColour() {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return (noColour && *noColour) || (term && std::strcmp(term, "dumb") == 0);
}

size_t ColumnsFromEnvironment() {
  const char* text = std::getenv("COLUMNS");
  if (!text || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long columns = std::strtoul(text, &end, 10);
  // A width that is not a plain number, or that no terminal has, is ignored.
  if (*end != '\0' || text[0] == '-' || columns > 100000) return 0;
  return columns;
}

}  // namespace varok_tool
