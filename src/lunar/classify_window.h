// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/moon_position.h"

namespace moontrack {

// The window mark of a row.
//
// Given:   declination   float   radians
//          gha           float   Greenwich hour angle, radians
//          bounds        WindowBounds of the same instant
// Returns:  char  'U', 'W', 'J' or ' '
// Notes:
//  1. d = round_tenth_deg(declination): below 0 the mark is ' ' (a declination
//     that rounds to 0.0 is classified). Then with g = round_tenth_deg(gha):
//       g < u_low -> ' ',  g <= u_high -> 'U',  g < w_high -> 'W',
//       g <= j_high -> 'J',  otherwise ' '.
//  2. Comparisons between stored floats; line classify_window. Cannot fail.
char classify_window(float declination, float gha, const WindowBounds& bounds);

// The same from the two angles already rounded, d and g of note 1, for a
// caller that has them for the row too. Starts no line of its own (the
// caller starts classify_window).
char classify_rounded_window(float declination_deg, float gha_deg, const WindowBounds& bounds);

}  // namespace moontrack
