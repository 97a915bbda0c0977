// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/mean_elements.h"
#include "lunar/moon_position.h"

namespace moontrack {

// The Moon's ecliptic longitude from the mean elements (eight periodic terms).
//
// Given:   e   MeanElements
// Returns:     float   radians; not reduced to one turn (L plus terms of at
//                      most 8.851 deg in all, so it may lie slightly outside
//                      [0, full_turn])
// Notes:
//  1. Four formulas, each evaluated in extended precision and stored, on the
//     lines longitude_step_1 .. longitude_step_4, with c = rad_per_deg and each
//     term formed as (k * c) * sin(x):
//       l = (0.658c sin 2D + L) + 6.289c sin M
//       l = (l - 1.274c sin(M - 2D)) - 0.186c sin S
//       l = (0.214c sin 2M - 0.114c sin 2F) + l
//       l = (l - 0.059c sin(2M - 2D)) - 0.057c sin((S - 2D) + M)
//  2. Cannot fail.
float ecliptic_longitude(const MeanElements& e);

// The corrected argument of the main latitude term.
//
// Given:   e   MeanElements
// Returns:     float   radians, not reduced:
//                      (0.6593c sin 2D + F) + (6.2303c sin M - 1.272c sin(M - 2D))
// Notes:
//  1. One formula in extended precision, stored. Cannot fail.
float latitude_argument(const MeanElements& e);

// The Moon's ecliptic latitude.
//
// Given:   e         MeanElements
//          argument  float   latitude_argument(e)
// Returns:           float   radians, positive north, at most 5.29 deg in
//                            magnitude: 5.144c sin(argument) - 0.146c sin(F - 2D)
// Notes:
//  1. One formula in extended precision, stored. Cannot fail.
float ecliptic_latitude(const MeanElements& e, float argument);

// The Moon's ecliptic position at one instant.
//
// Given:   days_since_epoch  float   days from 1900 January 0.5 UT, any sign
// Writes:  moon.ecl_longitude, moon.ecl_latitude (radians)
// Notes:
//  1. Instants whose day counts round to the same float give the same
//     position (from 1944 to 1989 they are 1/512 day apart).
//  2. Cannot fail for any finite argument.
//  3. The formulas of ecliptic_longitude, latitude_argument and
//     ecliptic_latitude on their lines, with the series' sines formed from
//     the sines and cosines of M, S, D and F by the angle-sum formulas (four
//     sine-cosine evaluations instead of nine); the stored values are the
//     same floats as the formulas' with each sine taken directly.
void ecliptic_position(float days_since_epoch, MoonPosition& moon);

}  // namespace moontrack
