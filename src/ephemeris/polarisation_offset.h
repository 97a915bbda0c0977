// SPDX-License-Identifier: GPL-3.0-or-later
// The spatial offset between two stations' linear polarisations as their
// signals meet along the paths through the Moon. Each station radiates (and
// receives) along its own line of sight with its polarisation in its own
// local vertical; the two lines of sight differ by up to two Earth radii
// seen from the Moon, so the offset is not the difference of the two
// parallactic angles: those are measured from each station's own celestial
// north, and the two norths differ by the stations' hour-angle difference
// times sin(dec) to first order.
#pragma once

#include "ephemeris/moon_topocentric.h"

namespace moontrack {

// Given:
//   moon  the Moon in the terrestrial frame
//   here  this station
//   dx    the other station
// Returns: the offset (degrees, (-90, 90]): the angle from this station's
// polarisation to the DX's, positive when the DX's is turned clockwise as
// seen from this station looking at the Moon.
// Notes:
//  1. Each station's polarisation is its local vertical (the geodetic up)
//     made perpendicular to its own line of sight to the Moon's centre. The
//     DX's is then projected into this station's sky plane (the plane
//     perpendicular to this station's line of sight) and the angle taken
//     there.
//  2. A linear polarisation repeats every 180 degrees, hence the range.
//  3. The Faraday rotation of the ionosphere is not part of it.
double polarisation_offset_deg(const EarthMoon& moon, const StationSite& here,
                               const StationSite& dx);

}  // namespace moontrack
