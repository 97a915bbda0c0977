# SPDX-License-Identifier: GPL-3.0-or-later
# The chart layer: a sked plan drawn as SVG or PNG with cairo (Debian
# libcairo2-dev), found through pkg-config and checked for the target, as
# Hamlib is in cmake/rotator.cmake. Without it the layer is built with a
# chart that is refused (plan_chart_absent.cpp); the layout, the scene and
# the file writing are built either way.
find_package(PkgConfig QUIET)
if(CMAKE_CROSSCOMPILING AND NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig")
endif()
if(PkgConfig_FOUND)
  pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo)
endif()
set(MOONTRACK_CAIRO_FOUND OFF)
if(CAIRO_FOUND)
  find_path(MOONTRACK_CAIRO_INCLUDE_DIR cairo-svg.h HINTS ${CAIRO_INCLUDE_DIRS}
    NO_CMAKE_FIND_ROOT_PATH)
  if(MOONTRACK_CAIRO_INCLUDE_DIR)
    set(MOONTRACK_CAIRO_FOUND ON)
  endif()
endif()
if(MOONTRACK_CAIRO_FOUND)
  message(STATUS "Sked plan charts through cairo ${CAIRO_VERSION}")
else()
  message(STATUS "cairo not found: this build draws no sked plan charts "
    "(install libcairo2-dev for --chart)")
endif()

file(GLOB MOONTRACK_CHART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/chart/*.cpp)
if(MOONTRACK_CAIRO_FOUND)
  list(FILTER MOONTRACK_CHART_SOURCES EXCLUDE REGEX "/src/chart/plan_chart_absent\\.cpp$")
else()
  list(FILTER MOONTRACK_CHART_SOURCES EXCLUDE REGEX "/src/chart/plan_chart\\.cpp$")
endif()
add_library(moontrack_chart STATIC ${MOONTRACK_CHART_SOURCES})
target_include_directories(moontrack_chart PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(moontrack_chart PUBLIC moontrack_base moontrack_sys)
if(MOONTRACK_CAIRO_FOUND)
  target_link_libraries(moontrack_chart PRIVATE PkgConfig::CAIRO)
endif()
