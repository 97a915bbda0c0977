# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -P script: format the manual page with every groff warning enabled;
# any warning fails. Arguments: GROFF, PAGE.

cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${GROFF}" -man -Tutf8 -ww -z "${PAGE}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff (${rc}) on ${PAGE}:\n${warnings}${out}")
endif()
