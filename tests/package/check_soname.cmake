# cmake -DOBJDUMP=... -DLIBRARY=libvarok.so.0.2.0 -DVERSION=0.2.0 -P check_soname.cmake
#
# Fails unless the shared object records the SONAME that the version policy gives its version:
# while the major version is 0 the versions of one minor keep one binary contract, so the SONAME
# names major and minor (libvarok.so.0.2, which 0.3 does not satisfy); from 1.0 on the major alone.
cmake_minimum_required(VERSION 3.25)
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.[0-9]+$")
  message(FATAL_ERROR "VERSION ${VERSION} is no MAJOR.MINOR.PATCH")
endif()
if(CMAKE_MATCH_1 EQUAL 0)
  set(expected libvarok.so.0.${CMAKE_MATCH_2})
else()
  set(expected libvarok.so.${CMAKE_MATCH_1})
endif()
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed OR NOT dump MATCHES "SONAME +([^\n]+)")
  message(FATAL_ERROR "no SONAME in ${LIBRARY}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "SONAME of ${LIBRARY} is ${CMAKE_MATCH_1}, not ${expected}")
endif()
