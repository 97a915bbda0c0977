# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of the core library: every .cpp of the source folders under
# ROOT/src, without the entry point and the per-executable printer setting.
function(moontrack_core_sources out root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${root}/src/calendar/*.cpp
    ${root}/src/lunar/*.cpp
    ${root}/src/report/*.cpp
    ${root}/src/numeric/*.cpp
    ${root}/src/textio/*.cpp
    ${root}/src/terminal/*.cpp
    ${root}/src/printer/*.cpp
    ${root}/src/run/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/run/(main|printer_device)\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
