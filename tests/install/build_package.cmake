# SPDX-License-Identifier: GPL-3.0-or-later
# Included by the package checks: builds the Debian package from BUILD_DIR
# into a fresh SCRATCH folder with CPACK and sets `package` to its path.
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
file(GLOB package "${SCRATCH}/moontrack_*.deb")
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one moontrack_*.deb in ${SCRATCH}, found '${package}'\n${log}")
endif()
