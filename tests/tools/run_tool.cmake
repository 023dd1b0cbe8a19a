# cmake -DTOOL=... [-DEMULATOR=...] -DARGS=a|b|c [-DINPUT=file] [-DCOLUMNS=n] -DSTATUS=n
#       [-DSTDOUT=regex | -DSTDOUT_FILE=file] [-DSTDERR=regex] -P run_tool.cmake
#
# Runs the tool once and fails unless its exit status, standard output (matching STDOUT, or equal
# to the contents of STDOUT_FILE) and standard error (matching STDERR) are as expected. Line ends
# are compared as LF, since the Windows run-time writes CR LF.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" arguments "${ARGS}")
set(input_option)
if(INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
# The line width the tool keeps to: COLUMNS when a test gives it, else none (no terminal here).
if(COLUMNS)
  set(ENV{COLUMNS} ${COLUMNS})
else()
  unset(ENV{COLUMNS})
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} ${arguments} ${input_option}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")

set(problems)
if(NOT status STREQUAL STATUS)
  list(APPEND problems "exit status ${status}, expected ${STATUS}")
endif()
if(STDOUT_FILE)
  file(READ ${STDOUT_FILE} expected)
  if(NOT out STREQUAL expected)
    list(APPEND problems "standard output differs from ${STDOUT_FILE}")
  endif()
elseif(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  list(APPEND problems "standard output does not match: ${STDOUT}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  list(APPEND problems "standard error does not match: ${STDERR}")
endif()
if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "varok ${ARGS}:\n  ${problems}\n--- standard output:\n${out}--- standard error:\n${err}")
endif()
