# cmake -DTOUR=<program> [-DRUNNER=<script that runs it>] -DPYTHON=<python3> -DROOT=<source tree>
#       -P compare_tour.cmake
#
# Runs the C tour of examples/c and compares its answers, line by line in order, with the results
# that the README's tour states (scripts/check-readme.py --answers, without the snippets of the
# C++ text readers, which the C tour has no part of). Lines are "WHAT => ANSWER"; only the answers
# are compared, and a failing line shows both sides.
cmake_minimum_required(VERSION 3.25)
foreach(var TOUR PYTHON ROOT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compare_tour.cmake needs -D${var}=...")
  endif()
endforeach()

set(run ${TOUR})
if(RUNNER)
  set(run bash ${RUNNER} ${TOUR})
endif()
execute_process(COMMAND ${run} RESULT_VARIABLE status OUTPUT_VARIABLE tour ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the C tour failed (status ${status}):\n${tour}${errors}")
endif()
execute_process(COMMAND ${PYTHON} ${ROOT}/scripts/check-readme.py --answers
    --without-include varok/text.h
  RESULT_VARIABLE status OUTPUT_VARIABLE readme ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check-readme.py --answers failed:\n${errors}")
endif()

# The lines of a text, without carriage returns (Wine's console writes them).
function(answer_lines text out)
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
answer_lines("${tour}" tour_lines)
answer_lines("${readme}" readme_lines)
list(LENGTH tour_lines tour_count)
list(LENGTH readme_lines readme_count)
if(NOT tour_count EQUAL readme_count)
  message(FATAL_ERROR "the C tour gives ${tour_count} answers, the README states ${readme_count}:\n"
    "--- the C tour:\n${tour}--- the README:\n${readme}")
endif()
set(faults)
math(EXPR last "${tour_count} - 1")
foreach(i RANGE ${last})
  list(GET tour_lines ${i} mine)
  list(GET readme_lines ${i} stated)
  string(REGEX REPLACE "^.* => " "" mine_answer "${mine}")
  string(REGEX REPLACE "^.* => " "" stated_answer "${stated}")
  if(NOT mine_answer STREQUAL stated_answer)
    list(APPEND faults "answer ${i}: the C tour's ${mine}\n    the README's  ${stated}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "the C tour's answers differ from the README's:\n  ${shown}")
endif()
message(STATUS "the C tour gives the README's ${tour_count} answers")
