# Compiler flags shared by every target of the project.
#
# Floating point is part of the library's contract: every operation is rounded to double on its
# own. That needs SSE2 arithmetic on i686 (set by the toolchain files) and no contraction into
# fused multiply-adds anywhere; -ffast-math is never used.
add_compile_options(-Wall -Wextra -ffp-contract=off)
if(VAROK_WERROR)
  add_compile_options(-Werror)
endif()

if(WIN32)
  # Self-contained binaries: the C++ run-time, libgcc and winpthread are linked in, so varok.dll
  # imports only Windows system DLLs. The price on 32-bit Windows: each module has its own libgcc
  # unwinder, which knows only its own module's frames, so a C++ exception cannot leave varok.dll
  # (the one the library raises, SIMapInsert's std::bad_alloc, ends the process there). On 64-bit
  # Windows the system unwinds from every module's unwind tables, and the exception reaches the
  # caller.
  add_link_options(-static)
endif()

# A checked library, installable like any other (the -checked presets): its invariant checks
# (varok/debug_check.h, the freed objects' tables of values/freed_guts.h) are on whatever the
# build type, so that an optimised build with debug information ends a misusing client with a
# message that names the export or method. The same exports and layouts: a program runs against it
# without being rebuilt. Debug builds have the checks on anyway.
if(VAROK_CHECKED)
  add_compile_definitions(VAROK_DEBUG_CHECKS=1)
endif()

# varok_library_flags(target): what every part of the library itself is compiled with.
#
# The optimised builds (Release and RelWithDebInfo, which the platform presets install) compile
# the library at -O3 whatever the build type's own level, so that what users install is the code
# the benchmarks measure; RelWithDebInfo keeps its debug information. -O3 changes no result: with
# -ffp-contract=off and without -ffast-math every double operation stays rounded on its own.
# On ELF targets the library's own calls of its exported functions bind inside it (-Bsymbolic at
# the link), so the compiler may inline them too (-fno-semantic-interposition), and calls into
# other shared objects go through the GOT without a PLT stub (-fno-plt).
function(varok_library_flags target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
  if(NOT WIN32)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition -fno-plt)
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# Checked builds (the -asan and -tsan presets): VAROK_SANITIZE names the sanitizers, for example
# "address;undefined" or "thread". The library, the tests and the examples are all built with
# them, and no report is recoverable: the first one ends the program, so the test fails.
set(VAROK_SANITIZE "" CACHE STRING "Sanitizers for every target: address;undefined, or thread")
if(VAROK_SANITIZE)
  list(JOIN VAROK_SANITIZE "," sanitizers)
  set(sanitize_flags -fsanitize=${sanitizers})
  if("undefined" IN_LIST VAROK_SANITIZE)
    # Not part of "undefined" in g++: a double converted to an integer type it does not fit.
    list(APPEND sanitize_flags -fsanitize=float-cast-overflow)
    # Not the dynamic-type check (vptr): the contract's objects may come from any compiler or
    # language (C modules, the C face's tests), whose tables carry no C++ type information, and
    # the check takes every call the library makes on them for a fault (its abort handler
    # honours no suppression).
    list(APPEND sanitize_flags -fno-sanitize=vptr)
  endif()
  add_compile_options(${sanitize_flags} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(${sanitize_flags})
endif()

# Fuzzing builds: the whole library carries libFuzzer's coverage instrumentation, so that the fuzz
# targets (fuzz/, which link libFuzzer's driver) are guided through it.
if(VAROK_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# clang (the fuzzers, the CodeView builds of Windows) warns about two things that g++'s -Wall
# leaves alone in C++: AString is non-final with a non-virtual destructor by contract, and
# containers destroy it as itself; and a guts class's name constant is read only by the checked
# builds' messages.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-delete-non-abstract-non-virtual-dtor -Wno-unused-const-variable)
endif()

# A CodeView toolchain (cmake/toolchains/clang-mingw-*.cmake) has lld write a PDB file for a
# program or DLL: varok_pdb(target) names it after the file (varok.dll.pdb) and installs it beside
# it, in the target's component.
function(varok_pdb target component)
  if(VAROK_CODEVIEW)
    # The binary names its PDB by file name alone (no build folder), as the debugger then looks
    # for it beside the binary.
    target_link_options(${target} PRIVATE -Wl,--pdb=$<TARGET_FILE:${target}>.pdb
      -Wl,-Xlink=-pdbaltpath:%_PDB%)
    install(FILES $<TARGET_FILE:${target}>.pdb DESTINATION ${CMAKE_INSTALL_BINDIR}
      COMPONENT ${component})
  endif()
endfunction()
