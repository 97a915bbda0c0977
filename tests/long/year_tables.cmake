# SPDX-License-Identifier: GPL-3.0-or-later
# A year of tables at a one-minute increment (1 January 2025 on, 365 days)
# at three stations must be the bytes the program has always written: their
# SHA-256 sums were taken from the program before its tables were made
# faster, and any change to a number, a row or a separator shows here.
#   cmake -DPROGRAM=<moontrack> -DSCRATCH=<folder> -P year_tables.cmake
cmake_minimum_required(VERSION 3.25)

# name | answers up to the increment | SHA-256 of the whole console output
set(stations
  "built-in station|QX9Z\rN\r|e75f6f3a5c9d0aa15394d91daf8d3b90fd61c1fe1937a61681a39b3c991dcf36"
  "33 52 S 151 13 E|SOUTH\rN\r-33,52\r-151,13\r|656cc4fcdd18fdc43c0ba0757caf88f58aec6c709c69e0139dea5a0028d2d988"
  "78 13 N 15 38 E|POLAR\rN\r78,13\r-15,38\r|2a0cdef67b49fe7bf648f65bbd8e92563d002277e5fcd444be5740039f052ad7")

file(MAKE_DIRECTORY "${SCRATCH}")
set(faults "")
set(i 0)
foreach(entry IN LISTS stations)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 answers)
  list(GET parts 2 want)
  set(in "${SCRATCH}/year-${i}.in")
  set(out "${SCRATCH}/year-${i}.out")
  file(WRITE "${in}" "${answers}1\r\r1,1,2025\r365\rN\r")
  execute_process(COMMAND "${PROGRAM}" INPUT_FILE "${in}" OUTPUT_FILE "${out}" RESULT_VARIABLE rc)
  file(SHA256 "${out}" got)
  file(SIZE "${out}" size)
  file(REMOVE "${in}" "${out}")
  if(NOT rc EQUAL 0)
    string(APPEND faults "\n  ${name}: exit status ${rc}")
  elseif(NOT got STREQUAL want)
    string(APPEND faults "\n  ${name}: ${size} bytes with SHA-256 ${got}, want ${want}")
  else()
    message(STATUS "${name}: ${size} bytes, as ever")
  endif()
  math(EXPR i "${i} + 1")
endforeach()
if(faults)
  message(FATAL_ERROR "year tables changed:${faults}")
endif()
