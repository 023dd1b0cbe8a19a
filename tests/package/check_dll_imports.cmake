# cmake -DOBJDUMP=... -DLIBRARY=varok.dll -P check_dll_imports.cmake
#
# Fails when the DLL imports anything but DLLs that every Windows installation has: the C++
# run-time, libgcc and winpthread must be linked in, so that varok.dll drops into any
# application without companions.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "no import table found in ${LIBRARY}")
endif()
set(system kernel32.dll msvcrt.dll ole32.dll oleaut32.dll user32.dll advapi32.dll ntdll.dll)
set(foreign)
foreach(entry IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${entry}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system)
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${LIBRARY} imports non-system DLLs: ${foreign}")
endif()
message(STATUS "${LIBRARY} imports only system DLLs: ${imports}")
