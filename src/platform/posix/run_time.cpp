// The layer's debug output and task allocator.
#include <atomic>
#include <cstdio>

#include "platform/posix/posix_platform.h"

namespace varok {
namespace platform {
namespace {

void WriteToStandardError(const char* text) { std::fputs(text, stderr); }

std::atomic<DebugOutputSink> debugSink{nullptr};

// The task allocator is one process-wide object; only its references are counted.
class TaskAllocator final : public IMalloc {
 public:
  uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
  uint32_t Release() override { return references_.fetch_sub(1) - 1; }
  uint32_t References() const { return references_.load(); }

 private:
  std::atomic<uint32_t> references_{0};
};

// A static object, not a heap one: a block left on the heap would leak each time the library is
// unloaded. Its destructor is trivial, so it stays usable to the very end of the unload.
TaskAllocator& TheTaskAllocator() {
  static TaskAllocator allocator;
  return allocator;
}

}  // namespace

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) { return debugSink.exchange(sink); }

void OutputDebugStringA(const char* text) {
  DebugOutputSink sink = debugSink.load();
  (sink ? sink : &WriteToStandardError)(text);
}

LONG CoGetMalloc(DWORD context, IMalloc** allocator) {
  constexpr LONG kInvalidArgument = static_cast<LONG>(0x80070057u);
  if (context != 1 || !allocator) return kInvalidArgument;
  TheTaskAllocator().AddRef();
  *allocator = &TheTaskAllocator();
  return 0;
}

uint32_t TaskAllocatorReferenceCount() { return TheTaskAllocator().References(); }

}  // namespace platform
}  // namespace varok
