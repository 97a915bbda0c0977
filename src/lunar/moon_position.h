// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon's position at one instant and the window limits of that instant.
// The lunar operations build both afresh for every instant they are given;
// only the day sweep hands on the positions of an unchanged day count.
#pragma once

#include "numeric/checked_arith.h"

namespace moontrack {

// All fields radians of full_turn.
struct MoonPosition {
  float ecl_longitude = 0.0F;    // not reduced to one turn; only its sine and cosine are used
  float ecl_latitude = 0.0F;     // positive north of the ecliptic
  float sin_declination = 0.0F;  // sine of the declination as the series gives it
  float declination = 0.0F;      // positive north
  float right_ascension = 0.0F;  // [0, full_turn]
  float gha = 0.0F;              // Greenwich hour angle, [0, full_turn]
  float hour_term = 0.0F;        // longitude_rad - gha, not reduced
  float elevation = 0.0F;        // positive above the horizon
  float azimuth = 0.0F;          // from north through east, [0, full_turn]
};

// Sines and cosines of one instant's stored angles, each computed once and
// used by every formula of the instant that needs it.
struct MoonTrig {
  SinCos declination;  // of MoonPosition::declination
  SinCos hour_term;    // of MoonPosition::hour_term
};

// Degrees of Greenwich hour angle.
struct WindowBounds {
  float u_low = 0.0F;   // "U" from here (inclusive)
  float u_high = 0.0F;  // "U" up to here (inclusive), then "W"
  float w_high = 0.0F;  // "W" below here, "J" from here (inclusive)
  float j_high = 0.0F;  // "J" up to here (inclusive)
};

}  // namespace moontrack
