# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check fails on the faults it is there for: each plant below is
# one include added to a copy of src/, and the check of that copy must fail
# naming the file and what is wrong with it. The copy is the tree as it is,
# so a plant shows its own fault whatever else the tree has.
#   cmake -DSOURCE_DIR=<root> -DSCRATCH=<folder> -P planted_faults.cmake
cmake_minimum_required(VERSION 3.25)

# File, the include planted in it, and what the check must say about it.
set(plants
  "live/live_screen.cpp" "#include \"ephemeris/erfa_calls.h\""
  "src/live/live_screen.cpp: only ephemeris/ includes ephemeris/erfa_calls.h"

  "terminal/terminal.cpp" "#include \"printer/printer_stream.h\""
  "src/terminal/terminal.cpp: terminal must not include printer/"

  "live/live_program.cpp" "#include <poll.h>"
  "src/live/live_program.cpp: live makes no system calls of its own [(]they go through sys/[)], yet includes <poll.h>")

set(failed "")
set(n 0)
while(plants)
  list(POP_FRONT plants file include expected)
  math(EXPR n "${n} + 1")
  set(copy ${SCRATCH}/plant-${n})
  file(REMOVE_RECURSE ${copy})
  file(COPY ${SOURCE_DIR}/src DESTINATION ${copy})
  file(READ ${copy}/src/${file} text)
  file(WRITE ${copy}/src/${file} "${include}\n${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${copy} -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${copy})
  if(status EQUAL 0)
    string(APPEND failed "\n  ${include} in src/${file}: the check passed")
  elseif(NOT "${out}${err}" MATCHES "${expected}")
    string(APPEND failed "\n  ${include} in src/${file}: the check failed without naming it:\n${err}")
  else()
    string(REGEX MATCH "${expected}[^\n]*" named "${err}")
    message(STATUS "${include} in src/${file}: the check fails with\n     ${named}")
  endif()
endwhile()
if(failed)
  message(FATAL_ERROR "The layer check missed planted faults:${failed}")
endif()
