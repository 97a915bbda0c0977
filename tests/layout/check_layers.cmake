# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every include under src/ points down the layers:
#   - each folder includes only itself and the folders listed for it below,
#     which are exactly the folders it uses;
#   - the operating-system headers (every header outside the C++ standard
#     library, and <csignal> and <ctime>, which open the process's signals
#     and the system's clocks) are included only in the OS layers: sys/,
#     terminal/ and printer/;
#   - one file calls Hamlib's rotators (rotator/rotator_hamlib.cpp), one
#     its rigs (radio/rig_hamlib.cpp), one file calls
#     ERFA (ephemeris/erfa_calls.cpp), and nothing outside ephemeris/ sees
#     the ERFA calls' header; one file draws with cairo
#     (chart/plan_chart.cpp); one file loads shared libraries while the
#     programs run (sys/shared_library.cpp), for the others.
#
#   cmake -DSOURCE_DIR=<root> -P tests/layout/check_layers.cmake
#
# With -DGRAPH=ON it first prints the include graph of src/: for each folder
# the folders it includes and the system headers it includes, then checks:
#
#   cmake -DSOURCE_DIR=. -DGRAPH=ON -P tests/layout/check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# The table program, from the bottom up.
set(allowed_numeric   numeric)
set(allowed_calendar  numeric calendar)
set(allowed_lunar     numeric lunar)
set(allowed_textio    numeric textio)
set(allowed_printer   numeric textio sys printer)
set(allowed_report    numeric lunar textio report)
set(allowed_console   numeric textio printer sys terminal console)
set(allowed_run       numeric calendar lunar textio printer report sys terminal console run)
# Under both programs: the operating-system calls, then the raw terminal, the
# keys, CP437 and the process's signals.
set(allowed_sys       sys)
set(allowed_terminal  sys terminal)
# The live program: its own ephemeris from ERFA, nothing of the tables' theory.
# The live side's shared vocabulary (the option entries, the fault type) in
# base/, under the rotator, the radio and the live program.
set(allowed_base      base)
set(allowed_ephemeris ephemeris)
set(allowed_rotator   base sys rotator)
set(allowed_radio     base sys radio)
# A sked plan over the ephemeris, and its chart over the plan (the chart file
# written whole through sys/).
set(allowed_plan      base ephemeris plan)
set(allowed_chart     base ephemeris plan sys chart)
set(allowed_live      base sys terminal ephemeris rotator radio plan chart live)

# The folders that may include operating-system headers.
set(os_layers sys terminal printer)
# Standard headers that an include outside the OS layers may still need for
# a type alone: FILE:HEADER.
set(os_header_exemptions
  numeric/program_line.h:csignal   # std::sig_atomic_t of a flag a handler raises
  live/command_line.cpp:getopt.h)  # the C library's long-option parser, no system call
# The library headers with a home of their own: PATTERN and the one file.
set(library_header_homes
  "^hamlib/"  rotator/rotator_hamlib.cpp
  "^hamlib/rig\\.h$"  radio/rig_hamlib.cpp
  "^erfam?\\.h$" ephemeris/erfa_calls.cpp
  "^cairo"  chart/plan_chart.cpp
  "^dlfcn\\.h$"  sys/shared_library.cpp)  # the libraries loaded while a program runs

# The C++ standard library (C++20) and its C headers, which are not system
# headers unless listed as such above.
set(standard_headers
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
  concepts condition_variable coroutine deque exception execution expected filesystem
  format forward_list fstream functional future initializer_list iomanip ios iosfwd
  iostream istream iterator latch limits list locale map memory memory_resource mutex new
  numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
  semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
  streambuf string string_view syncstream system_error thread tuple type_traits typeindex
  typeinfo unordered_map unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp cstdarg
  cstddef cstdint cstdio cstdlib cstring cuchar cwchar cwctype)
set(os_standard_headers csignal ctime)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(faults "")
set(graph_folders "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
foreach(rel IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${rel}")
  if(NOT folder IN_LIST graph_folders)
    list(APPEND graph_folders ${folder})
    set(edges_${folder} "")
    set(system_${folder} "")
  endif()
  if(NOT DEFINED allowed_${folder})
    string(APPEND faults "\n  src/${rel}: folder ${folder} has no place in the layers")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${rel} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/([^\"]*)\"")
      set(used ${CMAKE_MATCH_1})
      set(header "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      if(NOT used STREQUAL folder)
        list(APPEND edges_${folder} ${used})
      endif()
      if(NOT used IN_LIST allowed_${folder})
        string(APPEND faults "\n  src/${rel}: ${folder} must not include ${used}/")
      endif()
      if(header STREQUAL "ephemeris/erfa_calls.h" AND NOT folder STREQUAL "ephemeris")
        string(APPEND faults
          "\n  src/${rel}: only ephemeris/ includes ephemeris/erfa_calls.h (ERFA's types stay there)")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"")
      string(APPEND faults "\n  src/${rel}: include without its folder: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      if(header IN_LIST standard_headers)
        continue()
      endif()
      list(APPEND system_${folder} <${header}>)
      # A library header with a home is allowed in that file only.
      set(home "")
      set(pairs ${library_header_homes})
      while(pairs)
        list(POP_FRONT pairs pattern file)
        if(header MATCHES "${pattern}")
          set(home ${file})
        endif()
      endwhile()
      if(home)
        if(NOT rel STREQUAL home)
          string(APPEND faults "\n  src/${rel}: only ${home} includes <${header}>")
        endif()
      elseif(NOT folder IN_LIST os_layers AND NOT "${rel}:${header}" IN_LIST os_header_exemptions)
        string(APPEND faults "\n  src/${rel}: ${folder} makes no system calls of its own "
          "(they go through sys/), yet includes <${header}>")
      endif()
    endif()
  endforeach()
endforeach()

if(GRAPH)
  set(graph "The include graph of src/ (folder -> the folders it includes; its system headers):")
  foreach(folder IN LISTS graph_folders)
    set(edges ${edges_${folder}})
    set(system ${system_${folder}})
    list(REMOVE_DUPLICATES edges)
    list(SORT edges)
    list(REMOVE_DUPLICATES system)
    list(SORT system)
    list(JOIN edges " " edges_text)
    if(NOT edges_text)
      set(edges_text "(nothing)")
    endif()
    list(JOIN system " " system_text)
    string(APPEND graph "\n  ${folder} -> ${edges_text}")
    if(system_text)
      string(APPEND graph "\n  ${folder} system: ${system_text}")
    endif()
  endforeach()
  message(STATUS "${graph}")
endif()

if(faults)
  message(FATAL_ERROR "Includes that break the layers:${faults}")
endif()

# The same holds for the tests, the benchmarks and the fuzz targets: ERFA's
# matrices and time scales stay inside the ephemeris and its own tests
# (tests/ephemeris/).
set(erfa_faults "")
file(GLOB_RECURSE erfa_users RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp)
foreach(rel IN LISTS erfa_users)
  if(rel MATCHES "^tests/ephemeris/")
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
