# Toolchain of an MSVC-ABI compiler without an MSVC installation: clang in MSVC mode for the
# target VAROK_MSVC_TARGET (i686-pc-windows-msvc or x86_64-pc-windows-msvc), linked by lld-link,
# freestanding as scripts/build-msvc-module.sh builds such modules: the C++ headers the public
# headers include come from src/platform/msvc_abi/freestanding, the C run-time and Windows from
# mingw-w64's import libraries of msvcrt.dll and kernel32.dll (VAROK_MINGW_IMPORT_LIBS), and
# programs start at ClientMain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VAROK_MSVC_TARGET VAROK_MINGW_IMPORT_LIBS)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET ${VAROK_MSVC_TARGET})
set(CMAKE_LINKER lld-link-14)
# CMake asks every Windows toolchain for a resource compiler; llvm-14 has one.
set(CMAKE_RC_COMPILER llvm-rc-14)
# No program of this toolchain links without the import libraries below: CMake's own check of
# the compiler only compiles.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(tests ${CMAKE_CURRENT_LIST_DIR}/../..)
set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffp-contract=off -isystem ${tests}/../src/platform/msvc_abi/freestanding")
if(VAROK_MSVC_TARGET MATCHES "^i686")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
  set(safeseh " -Wl,/safeseh:no")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld --ld-path=/usr/bin/lld-link-14 -nostdlib -Wl,/nodefaultlib -Wl,/entry:ClientMain -Wl,/subsystem:console${safeseh}")
# msvcr120.dll first: the text readers call llround, which msvcrt.dll lacks.
set(CMAKE_CXX_STANDARD_LIBRARIES "${VAROK_MINGW_IMPORT_LIBS}/libmsvcr120.a ${VAROK_MINGW_IMPORT_LIBS}/libmsvcrt.a ${VAROK_MINGW_IMPORT_LIBS}/libkernel32.a")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE NEVER)
