# 64-bit Windows with Debian's mingw-w64 (posix thread model); tests run under Wine (wine64).
# x86_64 does its floating point in SSE2 already, so it needs no flags for it.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VAROK_MINGW_TARGET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
