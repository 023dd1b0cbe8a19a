# 64-bit Windows built by clang with CodeView debug information (PDB files); tests under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VAROK_MINGW_TARGET x86_64-w64-mingw32)
set(VAROK_ARCH_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw-common.cmake)
