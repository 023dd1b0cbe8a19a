# Checks the names a built library exports: every one of the 21 exports, and nothing else but,
# on Linux, the platform layer's own functions (namespace varok::platform).
#   cmake -DLIBRARY=<file> -DFORMAT=<elf|pe> -DTOOL=<nm or objdump> [-DEXTRA=<names>] -P check_exports.cmake
set(expected
  vrk_malloc vrk_free
  NewAnsiGuts NewUnicodeGuts NewVectorGuts NewRawGuts NewCellGuts
  SIMapCreate SIMapInsert SIMapFind SIMapSize SIMapCopy SIMapDestroy
  ThreadStartup ThreadCleanup RegisterThreadHandle UnregisterThreadHandle
  VDTStartFormats VDTAddFormat VDTCheckFormat VDTClearFormats
  ${EXTRA})

if(FORMAT STREQUAL "pe")
  execute_process(COMMAND ${TOOL} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  # The rows "\t[   0] Name" of the name table, up to the blank line behind it. The brackets go
  # first: a CMake list does not split inside them.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([^\n]+\n)*)" table "${dump}")
  string(REGEX REPLACE "[^\n]*\\] ([^\n]+)\n" "\\1;" rows "${CMAKE_MATCH_1}")
else()
  execute_process(COMMAND ${TOOL} -D -C --defined-only --format=just-symbols ${LIBRARY}
                  OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REPLACE "\n" ";" rows "${dump}")
  list(FILTER rows EXCLUDE REGEX "^$|^varok::platform::")
endif()
if(failed)
  message(FATAL_ERROR "${TOOL} could not read ${LIBRARY}")
endif()

set(unexpected ${rows})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${rows})
if(unexpected OR missing)
  list(JOIN unexpected "\n  " unexpected)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${LIBRARY}:\nexported but not one of the exports:\n  ${unexpected}\nmissing:\n  ${missing}")
endif()
