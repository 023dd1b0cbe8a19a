# varok_text.lib: the text readers of varok::text compiled in MSVC's ABI, for modules of MSVC,
# clang-cl and clang --target=*-windows-msvc, which cannot link libvarok_text.a (g++'s names and
# run-time). The same sources as varok_text, compiled by clang in MSVC mode for the build's
# architecture, freestanding (src/platform/msvc_abi: stand-ins for the few C++ headers they use,
# and the C run-time and kernel32 functions they call), with CodeView debug information and no
# default library named in the objects, so that a module links it with the run-time of its
# choice (/MT or /MD), as with /Zl; then archived by llvm-lib. Included from src/CMakeLists.txt
# on Windows, once varok_text has its sources.
find_program(VAROK_MSVC_CLANGXX NAMES clang++-14 clang++ REQUIRED)
find_program(VAROK_LLVM_LIB NAMES llvm-lib-14 llvm-lib REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(msvc_flags --target=x86_64-pc-windows-msvc)
else()
  set(msvc_flags --target=i686-pc-windows-msvc -msse2 -mfpmath=sse)  # the contract's SSE2 math
endif()
list(APPEND msvc_flags -std=c++17 -O3 -g -gcodeview -ffp-contract=off -ffreestanding -nostdinc++
  -fno-exceptions -fno-rtti -Wall -Wextra
  -isystem ${PROJECT_SOURCE_DIR}/src/platform/msvc_abi/freestanding
  -I ${PROJECT_SOURCE_DIR}/include -I ${PROJECT_SOURCE_DIR}/src)
if(VAROK_WERROR)
  list(APPEND msvc_flags -Werror)
endif()

file(GLOB msvc_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/varok/*.h
  ${PROJECT_SOURCE_DIR}/src/textconv/*.h ${PROJECT_SOURCE_DIR}/src/platform/*.h
  ${PROJECT_SOURCE_DIR}/src/platform/msvc_abi/*.h ${PROJECT_SOURCE_DIR}/src/platform/msvc_abi/freestanding/*)
get_target_property(text_sources varok_text SOURCES)
set(objects)
foreach(source IN LISTS text_sources)
  get_filename_component(name ${source} NAME_WE)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/msvc_text/${name}.obj)
  add_custom_command(OUTPUT ${object}
    COMMAND ${VAROK_MSVC_CLANGXX} ${msvc_flags} -c ${source} -o ${object}
    DEPENDS ${source} ${msvc_headers}
    COMMENT "Text reader ${name} in MSVC's ABI"
    VERBATIM)
  list(APPEND objects ${object})
endforeach()
set(VAROK_MSVC_TEXT_LIBRARY ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/varok_text.lib)
set_property(GLOBAL PROPERTY VAROK_MSVC_TEXT_LIBRARY ${VAROK_MSVC_TEXT_LIBRARY})
add_custom_command(OUTPUT ${VAROK_MSVC_TEXT_LIBRARY}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${VAROK_MSVC_TEXT_LIBRARY}
  COMMAND ${VAROK_LLVM_LIB} /nologo /out:${VAROK_MSVC_TEXT_LIBRARY} ${objects}
  DEPENDS ${objects}
  COMMENT "varok_text.lib, the text readers in MSVC's ABI"
  VERBATIM)
add_custom_target(varok_msvc_text_library ALL DEPENDS ${VAROK_MSVC_TEXT_LIBRARY})
install(FILES ${VAROK_MSVC_TEXT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
