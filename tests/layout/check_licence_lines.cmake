# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source file of the tree names its licence in an SPDX line
# among its first three lines.
#   cmake -DSOURCE_DIR=<root> -P check_licence_lines.cmake
cmake_minimum_required(VERSION 3.25)
set(tag "SPDX-License-Identifier: GPL-3.0-or-later")
file(GLOB_RECURSE files
  ${SOURCE_DIR}/src/* ${SOURCE_DIR}/tests/* ${SOURCE_DIR}/bench/* ${SOURCE_DIR}/fuzz/*
  ${SOURCE_DIR}/cmake/* ${SOURCE_DIR}/tools/* ${SOURCE_DIR}/docs/*.in)
list(APPEND files ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/Makefile ${SOURCE_DIR}/.ci/run)
# Scripts in tools/ are commands and have no extension.
list(FILTER files INCLUDE REGEX "(\\.(h|cpp|cmake|py|sh|in)|/CMakeLists\\.txt|/Makefile|/\\.ci/run|/tools/[^/.]+)$")
list(FILTER files EXCLUDE REGEX "/fuzz/corpus/")
set(missing "")
foreach(path IN LISTS files)
  file(STRINGS ${path} head LIMIT_COUNT 3)
  string(FIND "${head}" "${tag}" at)
  if(at EQUAL -1)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${path})
    string(APPEND missing "\n  ${rel}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Files without the line \"${tag}\" at the top:${missing}")
endif()
