# SPDX-License-Identifier: GPL-3.0-or-later
# The radio layer: the transmit and receive periods, the rig tracker and its
# thread, and the one file that calls Hamlib's rigs. Hamlib is found by
# cmake/rotator.cmake (included first); a build without it builds the layer
# with a rig that can be named but never opened.
file(GLOB MOONTRACK_RADIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/radio/*.cpp)
if(MOONTRACK_HAMLIB_FOUND)
  list(FILTER MOONTRACK_RADIO_SOURCES EXCLUDE REGEX "/src/radio/rig_hamlib_absent\\.cpp$")
else()
  list(FILTER MOONTRACK_RADIO_SOURCES EXCLUDE REGEX "/src/radio/rig_hamlib\\.cpp$")
endif()
add_library(moontrack_radio STATIC ${MOONTRACK_RADIO_SOURCES})
target_include_directories(moontrack_radio PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(moontrack_radio PUBLIC moontrack_base moontrack_sys Threads::Threads)
if(MOONTRACK_HAMLIB_FOUND)
  target_include_directories(moontrack_radio PRIVATE ${MOONTRACK_HAMLIB_INCLUDE_DIR})
  target_compile_definitions(moontrack_radio PRIVATE MOONTRACK_HAMLIB_LIBRARY="${MOONTRACK_HAMLIB_SONAME}")
endif()
