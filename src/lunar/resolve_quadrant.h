// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Places the arctangent of a quotient sin_part / cos_part in its quadrant.
//
// Given:   angle     float   stored arctangent of the quotient, (-pi/2, pi/2)
//          cos_part  float   stored divisor of the quotient
// Returns:           float   radians, [0, full_turn]
// Notes:
//  1. Only the sign of angle (zero first; -0 counts as zero) and the sign of
//     cos_part decide:
//       angle = 0:  cos_part >= 0 -> angle (a -0 stays -0), else full_turn / 2
//       angle < 0:  cos_part >= 0 -> full_turn + angle,
//                   else (angle - full_turn / 2) + full_turn
//       angle > 0:  cos_part >  0 -> angle, else full_turn / 2 + angle
//     A cos_part of exactly 0 thus counts as non-negative for a negative angle
//     and as non-positive for a positive one.
//  2. Each sum evaluated in extended precision and stored once.
//  3. Cannot fail.
float resolve_quadrant(float angle, float cos_part);

}  // namespace moontrack
