# cmake -DOBJDUMP=... -DLIBRARY=varok.dll -DRUNTIME_DLLS=a.dll,b.dll -P check_dll_imports.cmake
#
# Fails when the DLL imports anything but DLLs that every Windows installation has and the
# compiler run-time DLLs named in RUNTIME_DLLS, or when one of those is missing beside it (or
# imports anything else itself): the DLLs of the library's directory must drop into any
# application as they are.
cmake_minimum_required(VERSION 3.25)
set(system kernel32.dll msvcrt.dll ole32.dll oleaut32.dll user32.dll advapi32.dll ntdll.dll)
string(REPLACE "," ";" runtime "${RUNTIME_DLLS}")
string(TOLOWER "${runtime}" runtime)
get_filename_component(directory ${LIBRARY} DIRECTORY)

function(check_imports module)
  execute_process(COMMAND ${OBJDUMP} -p ${module} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} failed on ${module}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  if(NOT imports)
    message(FATAL_ERROR "no import table found in ${module}")
  endif()
  set(foreign)
  foreach(entry IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${entry}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system AND NOT dll IN_LIST runtime)
      list(APPEND foreign ${dll})
    endif()
  endforeach()
  if(foreign)
    message(FATAL_ERROR "${module} imports DLLs that are neither system nor shipped: ${foreign}")
  endif()
  message(STATUS "${module}: ${imports}")
endfunction()

check_imports(${LIBRARY})
foreach(dll IN LISTS runtime)
  if(NOT EXISTS ${directory}/${dll})
    message(FATAL_ERROR "${dll} is not beside ${LIBRARY}")
  endif()
  check_imports(${directory}/${dll})
endforeach()
