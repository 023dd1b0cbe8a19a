// varok/module.h: Module, a loaded module (a plug-in: a DLL on Windows, a shared library on
// Linux) that is unloaded when the Module goes, and its exported functions found by name and type.
//
//   varok::Module plugin(path);                     // LoadLibraryA on Windows, dlopen on Linux
//   if (!plugin) ...;                               // it could not be loaded
//   auto start = plugin.Find<void (*)(int)>("PluginStart");  // null when it exports no such name
//   start(1);
//   plugin.Unload();                                // or at the end of its scope
//
// The system calls come from the header that varok/config.h selects (VRK_OS_HEADER), so code
// over Module is the same on every platform; only the file's name differs (plugin.dll,
// libplugin.so), which a host takes from its configuration or command line. Find converts the
// exported address to the type asked for: the caller names the function's true type (extern "C"
// functions of the platform's default calling convention are what every compiler exports alike).
//
// What must be done before a module is unloaded (its threads joined, the values and formats that
// hold its own guts released) is the host's and the module's to do: unloading maps its code out,
// and nothing still running or calling it may be left. Never load or unload a module from
// another module's load or unload notification (DllMain, a static constructor or destructor).
// A Module object is used by one thread at a time; loading and unloading may happen on any.
#ifndef VAROK_MODULE_H
#define VAROK_MODULE_H

#include <type_traits>

#include "varok/config.h"
#include VRK_OS_HEADER

namespace varok {

class Module {
 public:
  // No module.
  Module() noexcept = default;
  // Loads the module at `path`; without success the object holds none (Loaded() is false).
  explicit Module(const char* path) noexcept : module_(os::LoadModule(path)) {}

  Module(Module&& other) noexcept : module_(other.module_) { other.module_ = nullptr; }
  // Unloads the module held, then takes over the other's.
  Module& operator=(Module&& other) noexcept {
    if (this != &other) {
      Unload();
      module_ = other.module_;
      other.module_ = nullptr;
    }
    return *this;
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() { Unload(); }

  bool Loaded() const noexcept { return module_ != nullptr; }
  explicit operator bool() const noexcept { return Loaded(); }

  // The module's exported function `name` as a `Function` (a pointer to a function type), or
  // null when the module exports no such name or none is loaded. Valid until the module is
  // unloaded.
  template <class Function>
  Function Find(const char* name) const noexcept {
    static_assert(
        std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>,
        "Module::Find<F>: F is a pointer to a function");
    if (!module_) return nullptr;
    return reinterpret_cast<Function>(os::FindFunction(module_, name));
  }

  // Unloads the module now; the object then holds none. Answers false when the system refused
  // (the object holds none either way). Nothing without a module.
  bool Unload() noexcept {
    if (!module_) return true;
    const bool unloaded = os::UnloadModule(module_);
    module_ = nullptr;
    return unloaded;
  }

 private:
  os::ModuleHandle module_ = nullptr;
};

}  // namespace varok

#endif  // VAROK_MODULE_H
