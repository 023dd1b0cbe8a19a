# 32-bit Windows with Debian's mingw-w64 (posix thread model); tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VAROK_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
