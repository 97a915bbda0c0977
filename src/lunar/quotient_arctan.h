// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// The arctangent of a quotient, the first half of an angle from its two parts.
//
// Given:   sin_part  float   dividend
//          cos_part  float   divisor
// Returns:           float   arctan(sin_part / cos_part), true radians in
//                            (-pi/2, pi/2); resolve_quadrant completes the angle
// Notes:
//  1. Quotient and arctangent in extended precision, stored once.
//  2. Failures: cos_part 0 raises Division by zero, or Overflow when sin_part
//     is 0 as well; a quotient beyond the extended range raises Overflow.
float quotient_arctan(float sin_part, float cos_part);

}  // namespace moontrack
