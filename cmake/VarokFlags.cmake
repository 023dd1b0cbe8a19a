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
  # C++ exceptions cross module boundaries: SIMapInsert raises std::bad_alloc into its caller's
  # module. i686 mingw unwinds with DWARF tables, and an unwinder finds only the frames of the
  # modules registered with it, so every module must share one libgcc: it (and the winpthread it
  # needs) is a DLL, copied next to the binaries. The C++ run-time itself stays linked in.
  add_link_options(-static-libstdc++ -shared-libgcc)
  set(VAROK_RUNTIME_DLLS libgcc_s_dw2-1.dll libwinpthread-1.dll)  # installed beside varok.dll
  foreach(runtime_dll IN LISTS VAROK_RUNTIME_DLLS)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
      OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${runtime_path}")
      message(FATAL_ERROR "${runtime_dll} not found next to ${CMAKE_CXX_COMPILER}")
    endif()
    file(COPY "${runtime_path}" DESTINATION ${CMAKE_BINARY_DIR}/bin)
  endforeach()
endif()

# varok_library_flags(target): what every part of the library itself is compiled with.
function(varok_library_flags target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()
