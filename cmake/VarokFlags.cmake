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
  # imports only Windows system DLLs. The price: each module has its own libgcc unwinder, and an
  # unwinder knows only its own module's frames, so a C++ exception cannot leave varok.dll (the
  # one the library raises, SIMapInsert's std::bad_alloc, ends the process there).
  add_link_options(-static)
endif()

# varok_library_flags(target): what every part of the library itself is compiled with.
function(varok_library_flags target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()
