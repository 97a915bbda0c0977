# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -P script: stage the install under SCRATCH, run the installed binary
# with its standard input and output redirected, and check the table it prints.
# Arguments: BUILD_DIR, SCRATCH, PREFIX, BINDIR, MANDIR, DOCDIR.

cmake_minimum_required(VERSION 3.25)

# message(FATAL_ERROR) reflows its text, which would hide the columns of a
# row: the program's output goes out unformatted first.
function(fail what)
  message(NOTICE "---- stdout of the installed program ----\n${out}\n----")
  message(FATAL_ERROR "${what}")
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${SCRATCH}"
          ${CMAKE_COMMAND} --install "${BUILD_DIR}"
  RESULT_VARIABLE install_rc
  OUTPUT_VARIABLE install_log
  ERROR_VARIABLE install_log)
if(NOT install_rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_rc}):\n${install_log}")
endif()

set(root "${SCRATCH}${PREFIX}")
set(program "${root}/${BINDIR}/moontrack")
set(page "${root}/${MANDIR}/man1/moontrack.1.gz")
set(docs "${root}/${DOCDIR}")
foreach(path IN ITEMS "${program}" "${page}" "${docs}/copyright" "${docs}/changelog.gz")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}\n${install_log}")
  endif()
endforeach()

# True in `result` when the hexadecimal text `needle` occurs in `haystack` at
# a byte boundary.
function(hex_contains haystack needle result)
  set(from 0)
  while(TRUE)
    string(SUBSTRING "${haystack}" ${from} -1 rest)
    string(FIND "${rest}" "${needle}" at)
    if(at EQUAL -1)
      set(${result} FALSE PARENT_SCOPE)
      return()
    endif()
    math(EXPR at "${from} + ${at}")
    math(EXPR odd "${at} % 2")
    if(odd EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    math(EXPR from "${at} + 1")
  endwhile()
endfunction()

# Runs the installed program on `answers` (redirected input, where a carriage
# return is Enter), checks that it exits with status 0 after the answer "N"
# ended the run, and that every row in the remaining arguments appears whole,
# with its line end (13 10 in redirected output).
function(check_request name answers)
  set(input "${SCRATCH}/${name}.txt")
  file(WRITE "${input}" "${answers}")
  # The output goes through a file read as hexadecimal: both execute_process
  # and a plain file(READ) would turn the 13 10 line ends into 10.
  set(output "${SCRATCH}/${name}.out")
  execute_process(
    COMMAND "${program}"
    INPUT_FILE "${input}"
    OUTPUT_FILE "${output}"
    ERROR_VARIABLE err
    RESULT_VARIABLE rc
    TIMEOUT 60)
  file(READ "${output}" out)
  file(READ "${output}" out_hex HEX)
  if(NOT rc STREQUAL "0")
    fail("${name}: installed program exited with '${rc}'; stderr: ${err}")
  endif()
  foreach(row IN LISTS ARGN)
    string(HEX "${row}\r\n" row_hex)
    hex_contains("${out_hex}" "${row_hex}" found)
    if(NOT found)
      string(STRIP "${row}" shown)
      fail("${name}: row not found: ${shown}")
    endif()
  endforeach()
  # The normal end writes nothing after the answer line.
  string(LENGTH "${out_hex}" out_length)
  if(out_length LESS 6)
    fail("${name}: installed program wrote almost nothing")
  endif()
  math(EXPR tail_start "${out_length} - 6")
  string(SUBSTRING "${out_hex}" ${tail_start} 6 tail)
  if(NOT tail STREQUAL "4e0d0a")  # "N" 13 10
    fail("${name}: output does not end with the answer line 'N'")
  endif()
endfunction()

# The built-in station, no hard copy, increment 60, no near-horizon limit,
# 17 July 1982 for one day, then no further dates. The hour angle and the
# declination do not depend on the station.
check_request(built_in_station "QX9Z\rN\r60\r\r7,17,1982\r1\rN\r"
  "     1500          114.4         61.8            91.0        +19.1 U")

# The same day from 45 degrees north, 90 degrees west: the first row after
# moonrise and the row in the European window.
check_request(station_45n_90w "TEST\rN\r45,0\r90,0\r60\r\r7,17,1982\r1\rN\r"
  "      800           70.3          6.0           350.1        +18.2  "
  "     1500          182.2         64.1            91.0        +19.1 U")

message(STATUS "installed program at ${program} printed the expected rows")

# The live program, where the build has it: installed with its manual page,
# and one line for a fixed time and station.
if(LIVE)
  set(live "${root}/${BINDIR}/moontrack-live")
  foreach(path IN ITEMS "${live}" "${root}/${MANDIR}/man1/moontrack-live.1.gz")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "not installed: ${path}\n${install_log}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_CONFIG_HOME=${SCRATCH}/no-config"
      "${live}" --lat 52.479167 --lon 13.291667 --once --at 2025-03-14T21:30:00Z
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc STREQUAL "0" OR NOT out MATCHES "\n2025-03-14T21:30:00Z,141\\.6201,29\\.3626,")
    message(FATAL_ERROR "installed moontrack-live (${rc}): ${err}\n${out}")
  endif()
  message(STATUS "installed live program at ${live} wrote the expected line")
endif()
