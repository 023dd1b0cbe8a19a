# 32-bit Windows built by clang with CodeView debug information (PDB files); tests under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VAROK_MINGW_TARGET i686-w64-mingw32)
set(VAROK_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw-common.cmake)
