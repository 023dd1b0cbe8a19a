# cmake -DROOT=<source tree> -P check_layering.cmake
#
# Fails when a source includes a folder its own may not depend on. The folders of src/ depend one
# way: platform <- frame <- values, strings, threads, formats (formats also on values: the format
# check reads the library's own sequences in place), with the text readers (textconv,
# varok::text) beside frame on platform alone; src/process_objects.cpp, above them all, owns the
# order of the process objects. The tool is a client: installed headers (varok/) and its own.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layering.cmake needs -DROOT=...")
endif()

set(allowed_platform platform varok)
set(allowed_textconv platform textconv varok)
set(allowed_frame platform frame varok)
set(allowed_values platform frame values varok)
set(allowed_strings platform frame strings varok)
set(allowed_threads platform frame threads varok)
set(allowed_formats platform frame values formats varok)
set(allowed_tools varok)

set(project_folders platform textconv frame values strings threads formats varok)
set(faults)
foreach(folder platform textconv frame values strings threads formats tools)
  if(folder STREQUAL tools)
    file(GLOB_RECURSE sources ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
  else()
    file(GLOB_RECURSE sources ${ROOT}/src/${folder}/*.cpp ${ROOT}/src/${folder}/*.h)
  endif()
  foreach(source IN LISTS sources)
    # Quoted includes of any folder, and <...> ones of the project's own (not <sys/stat.h>).
    file(STRINGS ${source} includes REGEX "^#include [\"<][^\">]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include [\"<]([^/\">]+)/.*" "\\1" included "${line}")
      if(line MATCHES "^#include <" AND NOT included IN_LIST project_folders)
        continue()
      endif()
      if(NOT included IN_LIST allowed_${folder})
        file(RELATIVE_PATH shown ${ROOT} ${source})
        list(APPEND faults "${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "includes against the layering:\n  ${shown}")
endif()
message(STATUS "every include follows the layering")
