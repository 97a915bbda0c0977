# SPDX-License-Identifier: GPL-3.0-or-later
# The chart layer: a sked plan drawn as SVG or PNG. Without cairo the layer
# is built with a chart that is refused.
file(GLOB MOONTRACK_CHART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/chart/*.cpp)
list(FILTER MOONTRACK_CHART_SOURCES EXCLUDE REGEX "/src/chart/plan_chart\\.cpp$")
add_library(moontrack_chart STATIC ${MOONTRACK_CHART_SOURCES})
target_include_directories(moontrack_chart PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(moontrack_chart PUBLIC moontrack_base)
