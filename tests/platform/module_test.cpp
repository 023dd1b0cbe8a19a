// Modules loaded through varok/module.h: the library loaded again by its path, its exports found
// with their own types (the very functions this program calls), absent names and modules as
// null, and the module unloaded with its Module. On Windows <windows.h> comes first here, and the
// header's kernel32 declarations must agree with its own.
#include "varok/config.h"
#if VRK_PLATFORM_WINDOWS
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <utility>

#include "varok/exports.h"
#include "varok/module.h"

namespace varok {
namespace {

TEST(Module, FindsExportsWithTheirTypesAndUnloads) {
  Module library(VAROK_LIBRARY_PATH);
  ASSERT_TRUE(library.Loaded());
  ASSERT_TRUE(static_cast<bool>(library));
  const auto newAnsi = library.Find<IVarDataAnsi* (*)(const char*)>("NewAnsiGuts");
  ASSERT_EQ(newAnsi, &NewAnsiGuts) << "the library this program links, loaded once more";
  IVarDataAnsi* text = newAnsi("found");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->Text(), "found");
  text->Release();
  EXPECT_EQ(library.Find<void (*)()>("NoSuchExport"), nullptr);

  Module moved(std::move(library));
  EXPECT_FALSE(library.Loaded());
  EXPECT_EQ(library.Find<void (*)()>("NewAnsiGuts"), nullptr) << "no module, no function";
  EXPECT_TRUE(moved.Loaded());
  EXPECT_TRUE(moved.Unload());
  EXPECT_FALSE(moved.Loaded());
  EXPECT_TRUE(moved.Unload()) << "nothing to unload";
}

TEST(Module, AModuleThatCannotBeLoadedIsNone) {
  const Module missing("no-such-module-of-varok");
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.Find<void (*)()>("NewAnsiGuts"), nullptr);
}

}  // namespace
}  // namespace varok
