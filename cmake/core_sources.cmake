# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of the libraries, by layer.

# The operating-system calls and the terminal below both programs: every .cpp
# of src/sys and src/terminal under ROOT.
function(moontrack_terminal_sources out root)
  file(GLOB sources CONFIGURE_DEPENDS
    ${root}/src/sys/*.cpp
    ${root}/src/terminal/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The table program's core library: every .cpp of its source folders under
# ROOT/src, without the entry point and the per-executable printer setting.
function(moontrack_core_sources out root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${root}/src/calendar/*.cpp
    ${root}/src/lunar/*.cpp
    ${root}/src/report/*.cpp
    ${root}/src/numeric/*.cpp
    ${root}/src/textio/*.cpp
    ${root}/src/console/*.cpp
    ${root}/src/printer/*.cpp
    ${root}/src/run/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/run/(main|printer_device)\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
