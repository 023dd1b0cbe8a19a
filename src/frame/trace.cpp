#include "frame/trace.h"

#include <cstdarg>
#include <cstring>

#include "platform/platform.h"

namespace varok {
namespace {
char traceBuffer[kTraceBufferSize];
}

void TraceMessage(const char* format, ...) {
  traceBuffer[0] = '\0';
  va_list args;
  va_start(args, format);
  int written = platform::_vsnprintf(traceBuffer, kTraceBufferSize, format, args);
  va_end(args);
  // The Microsoft convention answers -1, or the full size without a NUL, for a text that does
  // not fit with its NUL.
  if (written < 0 || static_cast<unsigned>(written) >= kTraceBufferSize)
    std::memcpy(traceBuffer + kTraceBufferSize - 4, "...", 4);
  platform::OutputDebugStringA(traceBuffer);
}

const char* TraceBuffer() { return traceBuffer; }

}  // namespace varok
