# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every include under src/ points down the layers: each folder
# may include only itself and the folders listed for it here, and the text
# formatting folder makes no operating-system calls, and only one file calls
# Hamlib.
#   cmake -DSOURCE_DIR=<root> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_numeric  numeric)
set(allowed_calendar numeric calendar)
set(allowed_lunar    numeric lunar)
set(allowed_textio   numeric textio)
set(allowed_printer  numeric textio printer)
set(allowed_terminal numeric textio printer terminal)
set(allowed_report   numeric calendar lunar textio report)
set(allowed_base     base)
set(allowed_rotator  base rotator)
set(allowed_run      numeric calendar lunar textio printer terminal report run)
# The live program: its own ephemeris from ERFA, nothing of the tables' theory.
set(allowed_ephemeris ephemeris)
set(allowed_live      numeric textio printer terminal ephemeris base rotator live)
set(system_headers_banned_in_textio termios.h fcntl.h signal.h csignal unistd.h poll.h sys/ioctl.h)

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(rel IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${rel}")
  if(NOT DEFINED allowed_${folder})
    string(APPEND faults "\n  src/${rel}: folder ${folder} has no place in the layers")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${rel} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/[^\"]*\"")
      if(NOT CMAKE_MATCH_1 IN_LIST allowed_${folder})
        string(APPEND faults "\n  src/${rel}: ${folder} must not include ${CMAKE_MATCH_1}/")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"")
      string(APPEND faults "\n  src/${rel}: include without its folder: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<hamlib/" AND NOT rel STREQUAL "rotator/rotator_hamlib.cpp")
      string(APPEND faults "\n  src/${rel}: only rotator/rotator_hamlib.cpp includes Hamlib")
    elseif(folder STREQUAL "textio" AND line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      if(CMAKE_MATCH_1 IN_LIST system_headers_banned_in_textio)
        string(APPEND faults "\n  src/${rel}: textio makes no system calls, yet includes <${CMAKE_MATCH_1}>")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that break the layers:${faults}")
endif()

# ERFA's matrices and time scales stay inside the ephemeris: nothing outside
# it includes ephemeris/erfa_calls.h. Its own tests (tests/ephemeris/) may.
set(erfa_faults "")
file(GLOB_RECURSE erfa_users RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp)
foreach(rel IN LISTS erfa_users)
  if(rel MATCHES "^(src|tests)/ephemeris/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]ephemeris/erfa_calls\\.h[\">]")
  if(lines)
    string(APPEND erfa_faults "\n  ${rel}: only ephemeris/ includes ephemeris/erfa_calls.h")
  endif()
endforeach()
if(erfa_faults)
  message(FATAL_ERROR "Includes of ERFA's calls outside the ephemeris:${erfa_faults}")
endif()
