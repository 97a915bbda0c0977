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
# The live program loads cairo by its shared object's name when it draws its
# first chart (plan_chart.cpp, through sys/shared_library.h): cairo and the
# libraries it brings (pixman, fontconfig, freetype, libpng, X11, ...) cost
# every other run its start-up. Only the headers are used at build time; the
# package depends on the library by name.
if(MOONTRACK_CAIRO_FOUND)
  include(${CMAKE_SOURCE_DIR}/cmake/library_soname.cmake)
  moontrack_library_soname(MOONTRACK_CAIRO_SONAME cairo "libcairo.so.2" ${CAIRO_LIBRARY_DIRS})
  message(STATUS "Sked plan charts through cairo ${CAIRO_VERSION} (${MOONTRACK_CAIRO_SONAME}, "
    "loaded when a chart is drawn)")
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
  # pkg-config --cflags alone: the headers, never the library.
  target_include_directories(moontrack_chart SYSTEM PRIVATE ${CAIRO_INCLUDE_DIRS})
  target_compile_options(moontrack_chart PRIVATE ${CAIRO_CFLAGS_OTHER})
  target_compile_definitions(moontrack_chart PRIVATE MOONTRACK_CAIRO_LIBRARY="${MOONTRACK_CAIRO_SONAME}")
endif()
