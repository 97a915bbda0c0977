# SPDX-License-Identifier: GPL-3.0-or-later
# The rotator layer: pointing policy, pass planning, the tracker and its
# thread, and the one file that calls Hamlib. Hamlib's C library (Debian
# libhamlib-dev) is found through pkg-config and checked for the target, so a
# cross build without the target's library builds the layer without it.
find_package(PkgConfig QUIET)
# A cross build looks only at the target's own pkg-config files (as for ERFA),
# so that the build machine's Hamlib is never taken for the target's.
if(CMAKE_CROSSCOMPILING AND NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig")
endif()
if(PkgConfig_FOUND)
  pkg_check_modules(HAMLIB QUIET IMPORTED_TARGET hamlib)
endif()
set(MOONTRACK_HAMLIB_FOUND OFF)
if(HAMLIB_FOUND)
  find_path(MOONTRACK_HAMLIB_INCLUDE_DIR hamlib/rotator.h HINTS ${HAMLIB_INCLUDE_DIRS}
    NO_CMAKE_FIND_ROOT_PATH)
  if(MOONTRACK_HAMLIB_INCLUDE_DIR)
    set(MOONTRACK_HAMLIB_FOUND ON)
  endif()
endif()
# The programs load Hamlib by its shared object's name when a rotator or a
# rig is first opened (rotator_hamlib.cpp, rig_hamlib.cpp, through
# sys/shared_library.h), so only the headers are used at build time; the
# package depends on the library by name.
if(MOONTRACK_HAMLIB_FOUND)
  include(${CMAKE_SOURCE_DIR}/cmake/library_soname.cmake)
  moontrack_library_soname(MOONTRACK_HAMLIB_SONAME hamlib "libhamlib.so.4" ${HAMLIB_LIBRARY_DIRS})
  message(STATUS "Rotator control through Hamlib ${HAMLIB_VERSION} (${MOONTRACK_HAMLIB_SONAME}, "
    "loaded when a rotator or rig is opened)")
else()
  message(STATUS "Hamlib not found: rotators cannot be opened in this build "
    "(install libhamlib-dev for rotator control)")
endif()

find_package(Threads REQUIRED)
file(GLOB MOONTRACK_ROTATOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/rotator/*.cpp)
if(MOONTRACK_HAMLIB_FOUND)
  list(FILTER MOONTRACK_ROTATOR_SOURCES EXCLUDE REGEX "/src/rotator/rotator_hamlib_absent\\.cpp$")
else()
  list(FILTER MOONTRACK_ROTATOR_SOURCES EXCLUDE REGEX "/src/rotator/rotator_hamlib\\.cpp$")
endif()
add_library(moontrack_rotator STATIC ${MOONTRACK_ROTATOR_SOURCES})
target_include_directories(moontrack_rotator PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(moontrack_rotator PUBLIC moontrack_base moontrack_sys Threads::Threads)
if(MOONTRACK_HAMLIB_FOUND)
  target_include_directories(moontrack_rotator PRIVATE ${MOONTRACK_HAMLIB_INCLUDE_DIR})
  target_compile_definitions(moontrack_rotator PRIVATE MOONTRACK_HAMLIB_LIBRARY="${MOONTRACK_HAMLIB_SONAME}")
endif()
