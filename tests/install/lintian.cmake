# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -P script: build the Debian package from BUILD_DIR into SCRATCH and
# run lintian on it, with informational and pedantic tags shown. Any error or
# warning fails; so does an informational tag about a section the strip step
# should have removed, or, when the build is hardened (HARDENED), about
# missing hardening.
# Other informational and pedantic tags are listed but do not fail.
# Arguments: BUILD_DIR, SCRATCH, CPACK, LINTIAN, HARDENED (ON or OFF).

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/build_package.cmake)

# lintian unpacks and parses the archive and will not be trusted with root
# rights for that (it warns on every run as root). As root, as in CI, it runs
# as the unprivileged user nobody instead, on a copy of the package in a
# folder of its own under /tmp: the build folder may lie where nobody cannot
# read (root's home).
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(run_as)
set(copy_dir)
set(checked "${package}")
set(workdir "${SCRATCH}")
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv)
  if(NOT SETPRIV)
    message(FATAL_ERROR "running as root without setpriv to drop to user nobody")
  endif()
  string(RANDOM LENGTH 12 tag)
  set(copy_dir "/tmp/moontrack-lintian-${tag}")
  file(MAKE_DIRECTORY "${copy_dir}")
  file(COPY "${package}" DESTINATION "${copy_dir}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(CHMOD "${copy_dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  get_filename_component(name "${package}" NAME)
  set(checked "${copy_dir}/${name}")
  set(workdir "${copy_dir}")
  set(run_as "${SETPRIV}" --reuid=nobody --regid=nogroup --clear-groups
    env HOME=/nonexistent TMPDIR=/tmp)
endif()

execute_process(
  COMMAND ${run_as} "${LINTIAN}" --display-info --pedantic --tag-display-limit 0
          "${checked}"
  WORKING_DIRECTORY "${workdir}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE tags
  ERROR_VARIABLE err)
if(copy_dir)
  file(REMOVE_RECURSE "${copy_dir}")
endif()

set(bad)
set(other)
string(REPLACE "\n" ";" lines "${tags}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^[EW]: ")
    list(APPEND bad "${line}")
  elseif(line MATCHES "^I: [^ ]+ binary-has-unneeded-section "
         OR (HARDENED AND line MATCHES "^I: [^ ]+ hardening-"))
    list(APPEND bad "${line}")
  else()
    list(APPEND other "${line}")
  endif()
endforeach()

if(other)
  list(JOIN other "\n" shown)
  message(NOTICE "lintian, not failing the check:\n${shown}")
endif()
if(bad)
  list(JOIN bad "\n" shown)
  message(FATAL_ERROR "lintian on ${package}:\n${shown}\n${err}")
endif()
# Exit status 1 with no error tag is lintian itself failing (an archive it
# cannot read, a missing helper).
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "lintian failed (${rc}) on ${package}:\n${err}${tags}")
endif()
if(HARDENED)
  message(STATUS "lintian: no error, no warning, no missing hardening")
else()
  message(STATUS "lintian: no error, no warning (hardening not checked: MOONTRACK_HARDENING is OFF)")
endif()
