// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/moon_position.h"

namespace moontrack {

// The limits of the three windows for the present declination.
//
// Given:   declination   float   radians, unrounded
// Returns:  WindowBounds, degrees of Greenwich hour angle:
//             u_low  = (dec / 0.792) * deg_per_rad + 50.5
//             u_high = (dec / 0.808) * deg_per_rad + 80
//             w_high = 141.5 - (dec * 0.738) * deg_per_rad
//             j_high = 170.5 - (dec * 0.857) * deg_per_rad
// Notes:
//  1. Each limit one formula in extended precision, stored, on its own line
//     (window_u_low .. window_j_high). The limits are not rounded to tenths.
//  2. For every declination below 31.1 deg in magnitude
//     u_low < u_high < w_high < j_high.
//  3. Cannot fail for any declination a run produces.
WindowBounds window_bounds(float declination);

}  // namespace moontrack
