// The module entry point: called by the Windows loader, and by the layer's ModuleLifetime when
// the shared object loads and unloads elsewhere.
#ifndef VAROK_SRC_FRAME_DLL_MAIN_H
#define VAROK_SRC_FRAME_DLL_MAIN_H

#include "platform/platform.h"

namespace varok {

// The module handle that DllMain stored on process attach (null before).
HANDLE ModuleHandle();

}  // namespace varok

// Stores the module handle on process attach; does nothing else and always answers TRUE. With
// VAROK_TRACE=1 every call first traces "Varok::DllMain()\n".
extern "C" varok::platform::BOOL VRK_STDCALL DllMain(varok::HANDLE module,
                                                     varok::platform::DWORD reason, void* reserved);

#endif  // VAROK_SRC_FRAME_DLL_MAIN_H
