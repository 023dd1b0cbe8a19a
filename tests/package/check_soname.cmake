# cmake -DOBJDUMP=... -DLIBRARY=libvarok.so.0.1.0 -DSONAME=libvarok.so.0 -P check_soname.cmake
#
# Fails unless the shared object records the SONAME that clients bind to.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed OR NOT dump MATCHES "SONAME +([^\n]+)")
  message(FATAL_ERROR "no SONAME in ${LIBRARY}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL SONAME)
  message(FATAL_ERROR "SONAME of ${LIBRARY} is ${CMAKE_MATCH_1}, not ${SONAME}")
endif()
