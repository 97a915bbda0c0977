# SPDX-License-Identifier: GPL-3.0-or-later
# The shared object name of a library the programs load by name while they
# run (Hamlib, cairo): read from the library found at configure time, so the
# program asks for the very version it was built against.
#   moontrack_library_soname(OUT NAME FALLBACK [HINTS...])
# sets OUT to NAME's SONAME (libNAME.so.N), or to FALLBACK where the library
# file or objdump is not found.
function(moontrack_library_soname out name fallback)
  set(soname "${fallback}")
  string(TOUPPER "${name}" upper)
  find_library(MOONTRACK_${upper}_LIBRARY_FILE ${name} HINTS ${ARGN})
  if(MOONTRACK_${upper}_LIBRARY_FILE AND CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${MOONTRACK_${upper}_LIBRARY_FILE}
      OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "SONAME +([^ \n]+)")
      set(soname ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} "${soname}" PARENT_SCOPE)
endfunction()
