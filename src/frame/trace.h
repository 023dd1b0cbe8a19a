// The diagnostic trace: one process-wide 1024-byte buffer sent to the debugger. Not safe for
// concurrent use; the library calls it only when built with VAROK_TRACE=1.
#ifndef VAROK_SRC_FRAME_TRACE_H
#define VAROK_SRC_FRAME_TRACE_H

#ifndef VAROK_TRACE
#define VAROK_TRACE 0
#endif

namespace varok {

constexpr unsigned kTraceBufferSize = 1024;

// Formats printf-style into the trace buffer and sends it to OutputDebugStringA. A message that
// does not fit with its NUL is cut to its first 1020 characters followed by "...".
void TraceMessage(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The trace buffer as last written (for tests).
const char* TraceBuffer();

}  // namespace varok

#endif  // VAROK_SRC_FRAME_TRACE_H
