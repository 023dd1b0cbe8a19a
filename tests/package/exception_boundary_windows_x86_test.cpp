// 32-bit varok.dll links its own copy of the unwinder, which knows only the DLL's frames: a
// std::bad_alloc raised inside it (SIMapInsert with the allocation seam failing) cannot reach a
// client's catch block. The C++ run-time ends the process instead, naming the exception, with
// the exit status of abort().
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "frame/testing_hooks.h"
#include "varok/astring.h"
#include "varok/exports.h"

namespace varok {
namespace {

void InsertWithoutMemory() {
  SIMap map = SIMapCreate();
  const AString key("width");
  vrk_testing_FailAllocations(0, 0xFFFFFFFFu);
  try {
    SIMapInsert(map, &key, 1);
  } catch (const std::bad_alloc&) {
    std::fputs("caught by the client\n", stderr);
    std::exit(0);
  }
  std::fputs("SIMapInsert returned\n", stderr);
  std::exit(0);
}

TEST(ExceptionBoundaryDeathTest, BadAllocInsideTheDllEndsTheProcessNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InsertWithoutMemory(), testing::ExitedWithCode(3),
              "terminate called after throwing an instance of 'std::bad_alloc'");
}

}  // namespace
}  // namespace varok
