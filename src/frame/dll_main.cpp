/*
 * Keeps the module handle received at process attach for ModuleHandle to answer.
 */
#include "frame/dll_main.h"

#include "frame/trace.h"

namespace varok {
namespace {
HANDLE moduleHandle = nullptr;
}
HANDLE ModuleHandle() { return moduleHandle; }
}  // namespace varok

extern "C" varok::platform::BOOL VRK_STDCALL DllMain(varok::HANDLE module,
                                                     varok::platform::DWORD reason, void*) {
#if VAROK_TRACE
  varok::TraceMessage("Varok::DllMain()\n");
#endif
  // Other reasons, detach included, leave the stored handle as it was.
  if (reason == varok::platform::kDllProcessAttach) varok::moduleHandle = module;
  return 1;
}
