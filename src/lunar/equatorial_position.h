// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/moon_position.h"
#include "numeric/checked_arith.h"

namespace moontrack {

// Sine of the declination from the ecliptic position (fixed obliquity).
//
// Given:   ecl_longitude, ecl_latitude   float   radians
// Returns:  float  (cos b * sin l) * 0.397821 + sin b * 0.917463
// Notes:   one formula in extended precision, stored (line sin_declination).
float sin_declination_of(float ecl_longitude, float ecl_latitude);

// The declination from its sine, the arcsine taken through the arctangent.
//
// Given:   sin_declination   float   s
// Returns:  float  arctan(s / sqrt(1 - s * s)), true radians
// Notes:
//  1. One formula in extended precision, stored (line declination).
//  2. |s| = 1 raises Division by zero, |s| > 1 Illegal function call; the
//     series never gives |s| above 0.481.
float declination_of(float sin_declination);

// Cosine part of the right ascension.
//
// Given:   ecl_longitude, ecl_latitude, declination   float   radians
// Returns:  float  (cos b * cos l) / cos(declination)
// Notes:   stored once (line ra_cos_part); a zero cosine of the declination
//          raises Division by zero.
float ra_cos_part(float ecl_longitude, float ecl_latitude, float declination);

// Sine part of the right ascension.
//
// Given:   ecl_longitude, ecl_latitude, declination   float   radians
// Returns:  float  ((cos b * sin l) * 0.917463 - sin b * 0.397821) / cos(declination)
// Notes:   stored once (line ra_sin_part); failures as ra_cos_part.
float ra_sin_part(float ecl_longitude, float ecl_latitude, float declination);

// Declination and right ascension from the ecliptic position.
//
// Given:   moon.ecl_longitude, moon.ecl_latitude
// Writes:  moon.sin_declination, moon.declination (radians, positive north),
//          moon.right_ascension (radians, [0, full_turn])
// Notes:
//  1. Each step reads the stored results of the steps before it. The right
//     ascension is quotient_arctan(sine part, cosine part) (line ra_arctan)
//     put in its quadrant by resolve_quadrant (line right_ascension).
//  2. A zero cosine part raises Division by zero (Overflow if the sine part is
//     zero too) on line ra_arctan; no float longitude gives one.
void equatorial_position(MoonPosition& moon);

// The same, handing on the sine and cosine of the stored declination, which
// the horizon position uses again.
void equatorial_position(MoonPosition& moon, SinCos& declination);

// The three formulas above from the sines and cosines of their arguments,
// each computed once for the instant (sine_cosine); an argument beyond the
// trig limit fails on the formula's own line.
float sin_declination_of(const SinCos& longitude, const SinCos& latitude);
float ra_cos_part(const SinCos& longitude, const SinCos& latitude, const SinCos& declination);
float ra_sin_part(const SinCos& longitude, const SinCos& latitude, const SinCos& declination);

}  // namespace moontrack
