// Loads and unloads the production library with nothing else called: the process-wide objects
// come and go, and nothing reaches the debug output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/dynamic_library.h"

#if !VRK_PLATFORM_WINDOWS
#include <unistd.h>

#include "platform/posix/layer_testing_hooks.h"
#endif

namespace {

#if !VRK_PLATFORM_WINDOWS
// The layer's default debug sink is standard error: capture it around load and unload.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  std::string Finish() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    std::fclose(file_);
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};
#endif

using CountFunction = uint32_t (*)();

TEST(Load, LoadAndUnloadCreatesTheProcessObjectsAndIsSilent) {
#if !VRK_PLATFORM_WINDOWS
  StandardErrorCapture capture;
#endif
#if !VRK_PLATFORM_WINDOWS
  // This program holds a second copy of the library (the test build it links). Each copy's
  // handles are its own: the loaded copy closes its event in its own layer at unload.
  const uint32_t failedClosesHere = vrk_testing_FailedCloses();
  const uint32_t openHere = vrk_testing_OpenHandles();
#endif
  void* library = varok_test::OpenLibrary(VAROK_LIBRARY_PATH);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(varok_test::FindSymbol(library, "vrk_malloc"), nullptr);
  EXPECT_NE(varok_test::FindSymbol(library, "vrk_free"), nullptr);
  for (const char* name : {"NewRawGuts", "NewCellGuts", "NewVectorGuts"})
    EXPECT_NE(varok_test::FindSymbol(library, name), nullptr) << name;
  EXPECT_EQ(varok_test::FindSymbol(library, "DllMain"), nullptr) << "internal names stay hidden";
  EXPECT_EQ(varok_test::FindSymbol(library, "vrk_testing_LiveBlocks"), nullptr)
      << "no testing hooks";
#if !VRK_PLATFORM_WINDOWS
  EXPECT_EQ(varok_test::FindSymbol(library, "vrk_testing_LiveCriticalSections"), nullptr)
      << "no layer counters";
#endif
  EXPECT_TRUE(varok_test::CloseLibrary(library));
#if !VRK_PLATFORM_WINDOWS
  EXPECT_EQ(vrk_testing_FailedCloses(), failedClosesHere)
      << "the unloaded copy's closes reached this copy's handle table";
  EXPECT_EQ(vrk_testing_OpenHandles(), openHere)
      << "the unloaded copy closed a handle of this copy";
  EXPECT_EQ(capture.Finish(), "");
#endif
}

#if !VRK_PLATFORM_WINDOWS
// The process-wide objects of a loaded copy, counted by its own layer: a copy of the testing
// build (the same objects as the production library, plus the hooks that report the counts),
// loaded beside the one this program links.
TEST(Load, ALoadedCopyHoldsItsLocksAndTheTaskAllocator) {
  void* library = varok_test::OpenLibrary(VAROK_LOADABLE_TESTING_LIBRARY_PATH);
  ASSERT_NE(library, nullptr);
  auto criticalSections = reinterpret_cast<CountFunction>(
      varok_test::FindSymbol(library, "vrk_testing_LiveCriticalSections"));
  auto taskAllocator = reinterpret_cast<CountFunction>(
      varok_test::FindSymbol(library, "vrk_testing_TaskAllocatorReferences"));
  ASSERT_NE(criticalSections, nullptr);
  ASSERT_NE(taskAllocator, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(criticalSections),
            reinterpret_cast<void*>(&vrk_testing_LiveCriticalSections))
      << "a copy of its own, not the linked one";
  EXPECT_GE(criticalSections(), 2u) << "the thread registry's two locks exist once loaded";
  EXPECT_EQ(taskAllocator(), 1u) << "the task allocator is held from load to unload";
  EXPECT_TRUE(varok_test::CloseLibrary(library));
}
#endif

#if VRK_PLATFORM_WINDOWS
// The DLL links its run-time statically, and that run-time installs a vectored exception
// handler at load. If unloading left it registered, the next exception anywhere in the process
// would be dispatched into unmapped code.
constexpr DWORD kProbeException = 0xE0564B01;
int probesSeen = 0;
LONG CALLBACK ContinueAfterProbe(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != kProbeException) return EXCEPTION_CONTINUE_SEARCH;
  ++probesSeen;
  return EXCEPTION_CONTINUE_EXECUTION;
}

TEST(Load, AnExceptionAfterUnloadReachesNoCodeOfTheUnloadedLibrary) {
  void* library = varok_test::OpenLibrary(VAROK_LIBRARY_PATH);
  ASSERT_NE(library, nullptr);
  const auto* base = static_cast<const char*>(library);
  ASSERT_TRUE(varok_test::CloseLibrary(library));
  ASSERT_EQ(GetModuleHandleA("varok.dll"), nullptr) << "the library is really unloaded";
  MEMORY_BASIC_INFORMATION region{};
  ASSERT_NE(VirtualQuery(base, &region, sizeof region), 0u);
  EXPECT_NE(region.State, static_cast<DWORD>(MEM_COMMIT)) << "its image is unmapped";

  // Registered last, so that every handler still registered runs before it.
  void* handler = AddVectoredExceptionHandler(0, ContinueAfterProbe);
  ASSERT_NE(handler, nullptr);
  RaiseException(kProbeException, 0, 0, nullptr);
  RemoveVectoredExceptionHandler(handler);
  EXPECT_EQ(probesSeen, 1) << "the exception reached the end of the handler chain once";
}
#endif

}  // namespace
