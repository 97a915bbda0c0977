// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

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

// round_tenth_deg(x) together with the whole number of tenths it stands for.
struct TenthDegrees {
  float degrees = 0.0F;     // round_tenth_deg(x), bit for bit
  std::int32_t tenths = 0;  // floor(x * deg_per_rad * 10 + 0.5), when counted
  bool counted = false;     // the tenths lie within +-99999
};

// Given:   x   float   angle, radians of full_turn
// Returns:  TenthDegrees
// Notes:
//  1. Within +-99999 tenths the degrees are the single-precision quotient
//     tenths / 10: rounding the extended quotient to single precision gives
//     the same float there (the angle tests check every one of them), and the
//     slower extended division is saved. Beyond, the degrees are computed as
//     round_tenth_deg does.
//  2. Fails as round_tenth_deg does, and only where it does.
TenthDegrees round_tenth_deg_counted(float x);

}  // namespace moontrack
