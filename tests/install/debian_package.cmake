# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -P script: build the Debian package from BUILD_DIR into SCRATCH, check
# its contents and control fields, and run the packaged program: it must print
# what the built program PROGRAM prints for the same answers. Arguments:
# BUILD_DIR, SCRATCH, CPACK, DPKG_DEB, PROGRAM, SPOOLER (ON when the program
# prints through libcups), LIVE, HAMLIB and CAIRO (ON where the live program
# is built, and loads Hamlib and cairo).

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/build_package.cmake)

execute_process(COMMAND "${DPKG_DEB}" --contents "${package}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE contents ERROR_VARIABLE contents)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed:\n${contents}")
endif()
foreach(path IN ITEMS "./usr/bin/moontrack" "./usr/share/man/man1/moontrack.1.gz"
                      "./usr/share/doc/moontrack/copyright"
                      "./usr/share/doc/moontrack/changelog.gz")
  string(FIND "${contents}" " ${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "package lacks ${path}:\n${contents}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --field "${package}" Package Depends
  RESULT_VARIABLE rc OUTPUT_VARIABLE fields ERROR_VARIABLE fields)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: moontrack\n"
   OR NOT fields MATCHES "Depends: [^\n]*libc6")
  message(FATAL_ERROR "unexpected control fields:\n${fields}")
endif()
# The live program links ERFA: its runtime library must be a dependency.
if(LIVE)
  foreach(path IN ITEMS "./usr/bin/moontrack-live" "./usr/share/man/man1/moontrack-live.1.gz")
    string(FIND "${contents}" " ${path}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "package lacks ${path}:\n${contents}")
    endif()
  endforeach()
  if(NOT fields MATCHES "Depends: [^\n]*liberfa1")
    message(FATAL_ERROR "the live program links ERFA, yet the package does not depend on liberfa1:\n${fields}")
  endif()
  # Hamlib is loaded only when a rotator or rig opens, out of dpkg-shlibdeps'
  # sight: the package must still name it.
  if(HAMLIB AND NOT fields MATCHES "Depends: [^\n]*libhamlib[0-9]")
    message(FATAL_ERROR "the live program loads Hamlib, yet the package does not depend on it:\n${fields}")
  endif()
  # So is cairo, when a chart is drawn.
  if(CAIRO AND NOT fields MATCHES "Depends: [^\n]*libcairo2")
    message(FATAL_ERROR "the live program loads cairo, yet the package does not depend on it:\n${fields}")
  endif()
endif()
if(SPOOLER AND NOT fields MATCHES "Depends: [^\n]*libcups2")
  message(FATAL_ERROR "the program prints through the spooler, yet does not depend on libcups2:\n${fields}")
endif()

# The files as the package holds them: the compressed manual page is the
# page of this build, and the stripped program tabulates a request exactly
# as the built one does.
set(root "${SCRATCH}/root")
execute_process(COMMAND "${DPKG_DEB}" --extract "${package}" "${root}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --extract failed:\n${err}")
endif()

execute_process(COMMAND gzip -dc "${root}/usr/share/man/man1/moontrack.1.gz"
  OUTPUT_FILE "${SCRATCH}/moontrack.1" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the packaged manual page does not decompress:\n${err}")
endif()
file(SHA256 "${SCRATCH}/moontrack.1" packaged_page)
file(SHA256 "${BUILD_DIR}/moontrack.1" built_page)
if(NOT packaged_page STREQUAL built_page)
  message(FATAL_ERROR "the packaged manual page is not ${BUILD_DIR}/moontrack.1")
endif()

# The built-in station, no hard copy, one row every 20 minutes over two days.
set(answers "${SCRATCH}/answers.txt")
file(WRITE "${answers}" "QX9Z\rN\r20\r\r3,30,2024\r2\rN\r")
foreach(which IN ITEMS packaged built)
  if(which STREQUAL "packaged")
    set(binary "${root}/usr/bin/moontrack")
  else()
    set(binary "${PROGRAM}")
  endif()
  execute_process(COMMAND "${binary}"
    INPUT_FILE "${answers}" OUTPUT_FILE "${SCRATCH}/${which}.out"
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "${which} program exited with '${rc}': ${err}")
  endif()
endforeach()
file(SIZE "${SCRATCH}/built.out" size)
file(SHA256 "${SCRATCH}/packaged.out" packaged_out)
file(SHA256 "${SCRATCH}/built.out" built_out)
if(size LESS 4000 OR NOT packaged_out STREQUAL built_out)
  message(FATAL_ERROR "the packaged program's output (${SCRATCH}/packaged.out) "
    "differs from the built program's (${SCRATCH}/built.out, ${size} bytes)")
endif()
