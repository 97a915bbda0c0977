# SPDX-License-Identifier: GPL-3.0-or-later
# The C++ runtime (libstdc++ and the compiler's support library) linked into
# the programs themselves instead of loaded at start. A one-day request of the
# table program, or one look at the Moon of the live program, is over in a
# couple of milliseconds, and loading and binding the shared libstdc++ (about
# 2 MB, most of its symbols bound at start as -z now asks) was about a third
# of it. The programs keep linking the C library and libm dynamically, so the
# libraries they load by name while they run (libcups at the first printed
# character; cairo at the first chart; Hamlib when a rotator or rig opens)
# are loaded as before, and the protections of hardening.cmake (a
# position-independent executable, RELRO bound at start) are unchanged.
#
# Hamlib brings the shared libstdc++ with it when it is loaded. The two
# runtimes then stand side by side without meeting: the program exports none
# of its own runtime's symbols, so Hamlib binds to the shared one; Hamlib's
# interface is C, so no C++ object, exception or allocation crosses between
# them.
#
# The test programs share objects with GoogleTest's library, which must see
# the one runtime they see, and keep the shared runtime. Sanitizer builds
# keep it too, which their own libraries need.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT MOONTRACK_SANITIZE)
  set(moontrack_static_runtime_default ON)
else()
  set(moontrack_static_runtime_default OFF)
endif()
option(MOONTRACK_STATIC_CXX_RUNTIME
  "Link libstdc++ and libgcc into the programs (faster start)"
  ${moontrack_static_runtime_default})

add_library(moontrack_program_runtime INTERFACE)
if(MOONTRACK_STATIC_CXX_RUNTIME)
  target_link_options(moontrack_program_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()
message(STATUS "moontrack: C++ runtime linked into the programs ${MOONTRACK_STATIC_CXX_RUNTIME} "
  "(-DMOONTRACK_STATIC_CXX_RUNTIME=ON|OFF)")
