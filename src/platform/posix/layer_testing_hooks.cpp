// The platform layer's testing hooks. Compiled into varok_testing only; the production library
// exports none of this.
#include "platform/posix/layer_testing_hooks.h"

#include "platform/posix/posix_platform.h"

extern "C" {

uint32_t vrk_testing_OpenHandles() { return varok::platform::OpenHandleCount(); }

uint32_t vrk_testing_FailedCloses() { return varok::platform::FailedCloseCount(); }

void vrk_testing_ReuseHandleValues(int reuse) { varok::platform::SetHandleValueReuse(reuse != 0); }

void vrk_testing_ReuseThreadIds(int reuse) { varok::platform::SetThreadIdReuse(reuse != 0); }

uint32_t vrk_testing_LiveCriticalSections() { return varok::platform::LiveCriticalSectionCount(); }

uint32_t vrk_testing_TaskAllocatorReferences() {
  return varok::platform::TaskAllocatorReferenceCount();
}

vrk_testing_DebugOutputSink vrk_testing_SetDebugOutputSink(vrk_testing_DebugOutputSink sink) {
  return varok::platform::SetDebugOutputSink(sink);
}

}  // extern "C"
