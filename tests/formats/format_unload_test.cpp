// A fresh copy of the production library: its start count begins at 0, and formats still
// registered when it unloads are released then, as a clear would release them: nothing a guts'
// Release needs is gone by that time.
#include <gtest/gtest.h>

#include "formats/table_builder.h"
#include "support/dynamic_library.h"
#include "support/fake_guts.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using varok_test::FakeGuts;

template <class Function>
Function* Export(void* library, const char* name) {
  return reinterpret_cast<Function*>(varok_test::FindSymbol(library, name));
}

TEST(FormatUnload, EntriesLeftAtUnloadAreReleased) {
  void* library = varok_test::OpenLibrary(VAROK_LIBRARY_PATH);
  ASSERT_NE(library, nullptr);
  auto addFormat = Export<decltype(VDTAddFormat)>(library, "VDTAddFormat");
  auto checkFormat = Export<decltype(VDTCheckFormat)>(library, "VDTCheckFormat");
  auto startFormats = Export<decltype(VDTStartFormats)>(library, "VDTStartFormats");
  auto clearFormats = Export<decltype(VDTClearFormats)>(library, "VDTClearFormats");
  ASSERT_TRUE(addFormat && checkFormat && startFormats && clearFormats);

  // A client guts value with no header: registered under the empty name, and it needs no guts
  // of the loaded library. Its names handle has no map body, so that library never touches it.
  bool destroyed = false;
  auto* guts = new FakeGuts(0, false, 0.0, &destroyed);
  {
    NamedValue format;
    format.value = VarData::Adopt(GutsFlag | 9, guts);
    addFormat(&format, 1);
    ASSERT_TRUE(checkFormat("", &format));

    clearFormats();  // without a start: changes nothing
    startFormats();  // a user that never clears: the entry stays until the unload
    EXPECT_TRUE(checkFormat("", &format)) << "no clear brought the count to 0";
    EXPECT_EQ(guts->Count(), 2) << "the registry holds one reference";
  }
  ASSERT_FALSE(destroyed);
  EXPECT_EQ(guts->Count(), 1) << "the registry's reference is the last";
  EXPECT_TRUE(varok_test::CloseLibrary(library));
  EXPECT_TRUE(destroyed) << "unloading released the registered reference";
}

}  // namespace
}  // namespace varok
