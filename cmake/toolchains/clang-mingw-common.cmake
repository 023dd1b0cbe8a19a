# What both CodeView toolchains share: clang for the mingw-w64 target VAROK_MINGW_TARGET
# (i686-w64-mingw32 or x86_64-w64-mingw32), with the C++ library, libgcc and winpthread of
# Debian's mingw-w64 g++ of the posix thread model, the same as the g++ toolchains link, and
# lld, which writes PDB files from clang's CodeView debug information (VAROK_CODEVIEW: the
# library and the tool then install their .pdb beside them). Headers and libraries come from the
# MinGW root only, as with g++ (mingw-common.cmake, whose compilers these replace).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)  # the system, the MinGW root, Wine
set(gcc_dir /usr/lib/gcc/${VAROK_MINGW_TARGET}/12-posix)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${VAROK_MINGW_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${VAROK_MINGW_TARGET})
# The GNU tools of the same target, which read what lld writes as they read what GNU ld writes.
set(CMAKE_OBJDUMP ${VAROK_MINGW_TARGET}-objdump)
set(CMAKE_SYSROOT /usr/${VAROK_MINGW_TARGET})
set(cxx_library "-nostdinc++ -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${VAROK_MINGW_TARGET} -isystem ${gcc_dir}/include/c++/backward")
# -Qunused-arguments: the flags reach the link lines too, where the compiler has no use for them.
set(CMAKE_C_FLAGS_INIT "${VAROK_ARCH_FLAGS} -gcodeview -Qunused-arguments")
set(CMAKE_CXX_FLAGS_INIT "${VAROK_ARCH_FLAGS} ${cxx_library} -gcodeview -Qunused-arguments")
# -B: g++'s own crtbegin.o and crtend.o, which register the unwind tables that libgcc's unwinder
# reads on i686 (DWARF exceptions); mingw-w64's own do not, and no exception would be caught.
# --ld-path: lld-14's own name, since the unversioned ld.lld belongs to another package.
set(link "-fuse-ld=lld --ld-path=/usr/bin/ld.lld-14 -B${gcc_dir} -L${gcc_dir} -lpthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link}")
set(VAROK_CODEVIEW ON)
