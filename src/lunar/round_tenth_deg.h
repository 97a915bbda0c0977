// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// An angle in degrees, rounded to a tenth, for display and the window test.
//
// Given:   x       float   angle, radians of full_turn
// Returns:         float   degrees to one decimal (the float nearest that decimal)
// Notes:
//  1. floor(x * deg_per_rad * 10 + 0.5) / 10, multiplied left to right in
//     extended precision and stored once: halves of a tenth go upward.
//  2. Degree values in [-0.05, 0.05) give +0.0, never a negative zero.
//  3. Overflow only for |x| above about 5.9E+36, which no angle reaches.
float round_tenth_deg(float x);

}  // namespace moontrack
