# cmake -DROOT=<source tree> -DCLANG_FORMAT=<clang-format-14 or empty> -P check_format.cmake
#
# Fails when a tracked C or C++ source differs from what clang-format-14 makes of it under the tree's
# .clang-format. Other versions of clang-format lay some constructs out differently, so only 14
# is asked. Without it the check says so and ctest counts the test as skipped.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_format.cmake needs -DROOT=...")
endif()
if(NOT CLANG_FORMAT)
  message(STATUS "clang-format-14 not found: the formatting check is skipped")
  return()
endif()

# The tracked sources; a tree that is no git checkout has only its own files to check.
execute_process(COMMAND git ls-files -- "*.cpp" "*.c" "*.h" WORKING_DIRECTORY ${ROOT}
  RESULT_VARIABLE listed OUTPUT_VARIABLE tracked ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(listed EQUAL 0 AND tracked)
  string(REPLACE "\n" ";" sources "${tracked}")
else()
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/include/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
    ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
    ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/examples/*.cpp ${ROOT}/examples/*.h)
endif()
if(NOT sources)
  message(FATAL_ERROR "no C++ sources found under ${ROOT}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} WORKING_DIRECTORY ${ROOT}
  RESULT_VARIABLE result ERROR_VARIABLE complaints OUTPUT_VARIABLE complaints)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sources not laid out by .clang-format (run clang-format-14 -i on them; "
    "wrap a hand-aligned table in // clang-format off ... on):\n${complaints}")
endif()
list(LENGTH sources count)
message(STATUS "all ${count} sources follow .clang-format")
