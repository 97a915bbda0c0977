# SPDX-License-Identifier: GPL-3.0-or-later
# The C++ runtime (libstdc++ and the compiler's support library) linked into
# the table program itself instead of loaded at start. A one-day request is
# over in a couple of milliseconds, and loading and binding the shared
# libstdc++ (about 2 MB, most of its symbols bound at start as -z now asks)
# was about a third of it. The program keeps linking the C library, the maths
# library and libdl dynamically, so libcups is still loaded by name at the
# first printed character, and the protections of hardening.cmake (a
# position-independent executable, RELRO bound at start) are unchanged.
#
# Only the table program and the tests' copies of it take this: the test
# programs share objects with GoogleTest's library, which must see the one
# runtime they see, and the live program loads device libraries of its own.
# Sanitizer builds keep the shared runtime, which their own libraries need.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT MOONTRACK_SANITIZE)
  set(moontrack_static_runtime_default ON)
else()
  set(moontrack_static_runtime_default OFF)
endif()
option(MOONTRACK_STATIC_CXX_RUNTIME
  "Link libstdc++ and libgcc into the table program (faster start)"
  ${moontrack_static_runtime_default})

add_library(moontrack_program_runtime INTERFACE)
if(MOONTRACK_STATIC_CXX_RUNTIME)
  target_link_options(moontrack_program_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()
message(STATUS "moontrack: C++ runtime linked into the table program ${MOONTRACK_STATIC_CXX_RUNTIME} "
  "(-DMOONTRACK_STATIC_CXX_RUNTIME=ON|OFF)")
