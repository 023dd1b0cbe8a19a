// Formats still registered when the library unloads: an entry whose prototype holds only the
// library's own guts, at any depth, is released; one that holds a client's guts anywhere is left
// with its reference, since the client's module, and with it the code its Release would run, may
// be gone by then.
#include <gtest/gtest.h>

#include "formats/format_registry.h"
#include "formats/table_builder.h"
#include "support/dynamic_library.h"
#include "support/fake_guts.h"
#include "support/ref_count_probe.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using namespace varok_test;

constexpr uint16_t kClientKind = GutsFlag | 9;
constexpr uint16_t kCellKind = GutsFlag | 10;

template <class Function>
Function* Export(void* library, const char* name) {
  return reinterpret_cast<Function*>(FindSymbol(library, name));
}

// The library's exit code is the registry's destructor: a registry of the test's own, destroyed
// here, shows what the unload does with each entry. `top` is the prototype's own guts, which the
// test keeps a reference to and whose count tells whether the registry's reference went.
TEST(FormatUnload, OnlyEntriesOfTheLibrarysOwnGutsAreReleased) {
  const auto client = [] { return VarData::Adopt(kClientKind, new FakeGuts()); };
  const auto cell = [](const VarData& held) {
    return VarData::Adopt(kCellKind, NewCellGuts(1, 2, &held));
  };
  const VarData selfHolding = Sequence({Double(1)});
  SequenceOf(selfHolding)->SetAt(1, selfHolding);
  const struct {
    const char* what;
    VarData prototype;
    bool released;
  } cases[] = {
      {"a table of texts and numbers", Table("T", {"a", "b"}, {{Ansi("x"), Double(1)}}).value,
       true},
      {"a cell holding a nested sequence",
       Sequence({Sequence({Ansi("C")}), Record({cell(Sequence({Ansi("in")}))})}), true},
      {"an own sequence that holds itself", selfHolding, true},
      {"a client's guts as the whole value", client(), false},
      {"a client's guts in a record", Table("T", {"a"}, {{client()}}).value, false},
      {"a client's guts in a cell", Sequence({Sequence({Ansi("C")}), Record({cell(client())})}),
       false},
      {"a client's guts two sequences down",
       Sequence({Sequence({Ansi("C")}), Record({Sequence({Sequence({client()})})})}), false},
  };
  for (const auto& c : cases) {
    IVarDataGuts* top = c.prototype.Guts();
    const uint32_t held = RefCount(top);  // the test's references
    {
      FormatRegistry registry;
      NamedValue format;
      format.value = c.prototype;
      registry.Add(format, false);
      ASSERT_EQ(RefCount(top), held + 2) << c.what << ": the format's and the registry's";
    }
    EXPECT_EQ(RefCount(top), c.released ? held : held + 1) << c.what;
    if (!c.released) top->Release();  // the reference the registry left, given back by hand
  }
  SequenceOf(selfHolding)->SetAt(1, Missing());  // lets the cycle go
}

// A fresh copy of the production library, unloaded with two formats registered: a client's guts
// entry keeps its reference after the unload (the guts are not destroyed); the entry of the
// library's own guts is released (had it been left, the sanitizer and valgrind runs would report
// the copy's blocks as lost).
TEST(FormatUnload, AFreshLibraryLeavesAClientsPrototypeAtUnload) {
  void* library = OpenLibrary(VAROK_LIBRARY_PATH);
  ASSERT_NE(library, nullptr);
  auto addFormat = Export<decltype(VDTAddFormat)>(library, "VDTAddFormat");
  auto checkFormat = Export<decltype(VDTCheckFormat)>(library, "VDTCheckFormat");
  auto startFormats = Export<decltype(VDTStartFormats)>(library, "VDTStartFormats");
  auto newVector = Export<decltype(NewVectorGuts)>(library, "NewVectorGuts");
  auto newAnsi = Export<decltype(NewAnsiGuts)>(library, "NewAnsiGuts");
  ASSERT_TRUE(addFormat && checkFormat && startFormats && newVector && newAnsi);

  // A client guts value with no header: registered under the empty name. Its names handle has no
  // map body, so the loaded library never touches it.
  bool destroyed = false;
  auto* guts = new FakeGuts(0, false, 0.0, &destroyed);
  {
    NamedValue clients;
    clients.value = VarData::Adopt(kClientKind, guts);
    addFormat(&clients, 1);
    ASSERT_TRUE(checkFormat("", &clients));

    // A table of the loaded copy's own sequences and text, registered as "Own".
    NamedValue own;
    own.value = VarData::Adopt(KindSequence, newVector());
    const VarData header = VarData::Adopt(KindSequence, newVector());
    SequenceOf(header)->SetAt(0, VarData::Adopt(KindAnsi, newAnsi("Own")));
    SequenceOf(own.value)->SetAt(0, header);
    addFormat(&own, 1);
    ASSERT_TRUE(checkFormat("Own", &own));

    startFormats();  // a user that never clears: the entries stay until the unload
    EXPECT_EQ(guts->Count(), 2) << "the registry holds one reference";
  }
  ASSERT_FALSE(destroyed);
  EXPECT_TRUE(CloseLibrary(library));
  EXPECT_FALSE(destroyed) << "the unload called a client's Release";
  EXPECT_EQ(guts->Count(), 1) << "the reference the registry left";
  guts->Release();
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace varok
