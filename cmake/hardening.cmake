# SPDX-License-Identifier: GPL-3.0-or-later
# The protections every Debian binary is built with (what `dpkg-buildflags`
# gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all): checked string and
# memory functions, stack protector and stack-clash probes, control-flow
# protection, format-string errors, a position-independent executable and a
# read-only relocation table bound at start.
#
# MOONTRACK_HARDENING defaults to ON for the optimised build types (Release,
# RelWithDebInfo, the default, and MinSizeRel), so `make run`, `make test`
# and `make package` all build and test the same hardened program. It
# defaults to OFF for Debug, whose -O0 cannot fortify, and under the
# sanitizers, which do their own checking of the same calls.
#
# None of these flags changes how a floating-point expression is evaluated;
# -ffp-contract=off and -fno-fast-math stay in force.

include(CheckCXXCompilerFlag)

if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT MOONTRACK_SANITIZE)
  set(moontrack_hardening_default ON)
else()
  set(moontrack_hardening_default OFF)
endif()
option(MOONTRACK_HARDENING
  "Build with the distribution's hardening flags (on by default for optimised builds)"
  ${moontrack_hardening_default})

if(MOONTRACK_HARDENING)
  # _FORTIFY_SOURCE only works with optimisation, and a packager's own
  # CXXFLAGS may already choose a level: leave it to them then.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" moontrack_build_type)
  if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${moontrack_build_type}}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)

  check_cxx_compiler_flag(-fstack-clash-protection MOONTRACK_HAS_STACK_CLASH_PROTECTION)
  if(MOONTRACK_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
  # Control-flow protection is -fcf-protection on x86 and branch protection
  # on 64-bit ARM; each compiler refuses the other's flag.
  check_cxx_compiler_flag(-fcf-protection MOONTRACK_HAS_CF_PROTECTION)
  check_cxx_compiler_flag(-mbranch-protection=standard MOONTRACK_HAS_BRANCH_PROTECTION)
  if(MOONTRACK_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  elseif(MOONTRACK_HAS_BRANCH_PROTECTION)
    add_compile_options(-mbranch-protection=standard)
  endif()

  # Every object, the core library's too, is compiled for a position-
  # independent executable (-fPIE, not the -fPIC that
  # POSITION_INDEPENDENT_CODE would give the static library).
  add_compile_options(-fPIE)
  add_link_options(-pie LINKER:-z,relro LINKER:-z,now)
endif()
message(STATUS "moontrack: hardening flags ${MOONTRACK_HARDENING} (-DMOONTRACK_HARDENING=ON|OFF)")
