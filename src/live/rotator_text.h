// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces of the rotator's rows and columns: a device name or a reason made
// to fit the columns left for it, and an azimuth as a compass bearing. The
// screen is code page 437, which has no ellipsis character: a shortening is
// marked with three dots.
#pragma once

#include <cstddef>
#include <string>

namespace moontrack {

// Given: `text`, one line; `width`, the columns it may take.
// Returns: `text` when it fits; else its start and its end joined by "...",
//   `width` characters, the end given twice the room of the start (a
//   device's path ends in what tells it from its neighbours: the serial
//   number, the port).
// Notes: 1. Below 5 columns, only the start (no room for both ends and the
//   mark).
std::string shorten_middle(const std::string& text, std::size_t width);

// Given: as above.
// Returns: `text` when it fits; else its start and "...", `width` characters
//   (below 4 columns, only the start).
std::string shorten_end(const std::string& text, std::size_t width);

// Given: `az_deg`, an azimuth in a rotator's own figures (degrees, any turn:
//   -180..450 say); `decimals`, the decimals it is shown with.
// Returns: the compass bearing of the figure as shown, 0 <= b < 360 (427.3
//   gives 67.3, -0.04 at one decimal gives 0.0, not 360.0).
double compass_bearing(double az_deg, int decimals);

// Whether the figure, as shown with `decimals`, is not already its compass
// bearing (below 0, or 360 and above).
bool differs_from_bearing(double az_deg, int decimals);

}  // namespace moontrack
