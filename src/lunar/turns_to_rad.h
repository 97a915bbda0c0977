// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// The fraction of a turn count, as an angle.
//
// Given:   t       float   turns (already rounded to float by the caller)
// Returns:         float   radians, [0, full_turn]
// Notes:
//  1. (t - floor(t)) * full_turn in extended precision, stored once.
//  2. A negative count takes its fraction from the floor: -0.25 gives
//     0.75 * full_turn. One closer to zero than about 3.8E-08 rounds to
//     full_turn itself, so the range includes full_turn.
//  3. Cannot fail.
float turns_to_rad(float t);

}  // namespace moontrack
