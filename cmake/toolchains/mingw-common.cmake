# What both Windows toolchains share: Debian's mingw-w64 compilers of the posix thread model for
# the target named by VAROK_MINGW_TARGET (i686-w64-mingw32 or x86_64-w64-mingw32), libraries and
# packages searched for in its MinGW root only, and test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VAROK_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VAROK_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VAROK_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VAROK_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh)
