// Load and unload of the shared object, shaped like the Windows loader's calls of DllMain.
#include <dlfcn.h>

#include "platform/posix/posix_platform.h"

namespace varok {
namespace platform {

ModuleLifetime::ModuleLifetime(ModuleEntryPoint entry) : entry_(entry), module_(nullptr) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(entry), &info)) module_ = info.dli_fbase;
  entry_(module_, kDllProcessAttach, nullptr);
}

ModuleLifetime::~ModuleLifetime() { entry_(module_, kDllProcessDetach, nullptr); }

}  // namespace platform
}  // namespace varok
