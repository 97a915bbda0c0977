# cmake -P script: build the Debian package from BUILD_DIR into SCRATCH and
# check its contents and control fields. Arguments: BUILD_DIR, SCRATCH,
# CPACK, DPKG_DEB, SPOOLER (ON when the program prints through libcups).

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

execute_process(
  COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}"
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${log}")
endif()

file(GLOB packages "${SCRATCH}/moontrack_*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one moontrack_*.deb in ${SCRATCH}, found '${packages}'\n${log}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${packages}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE contents ERROR_VARIABLE contents)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed:\n${contents}")
endif()
foreach(path IN ITEMS "./usr/bin/moontrack" "./usr/share/man/man1/moontrack.1")
  string(FIND "${contents}" " ${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "package lacks ${path}:\n${contents}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --field "${packages}" Package Depends
  RESULT_VARIABLE rc OUTPUT_VARIABLE fields ERROR_VARIABLE fields)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: moontrack\n"
   OR NOT fields MATCHES "Depends: [^\n]*libc6")
  message(FATAL_ERROR "unexpected control fields:\n${fields}")
endif()
if(SPOOLER AND NOT fields MATCHES "Depends: [^\n]*libcups2")
  message(FATAL_ERROR "the program prints through the spooler, yet does not depend on libcups2:\n${fields}")
endif()
