# SPDX-License-Identifier: GPL-3.0-or-later
# The radio layer: the transmit and receive periods.
file(GLOB MOONTRACK_RADIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/radio/*.cpp)
add_library(moontrack_radio STATIC ${MOONTRACK_RADIO_SOURCES})
target_include_directories(moontrack_radio PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(moontrack_radio PUBLIC moontrack_base)
