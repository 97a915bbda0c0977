// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numeric/checked_arith.h"

namespace moontrack {

// Sidereal base of the day: the sidereal hours gained beyond 24 per day.
//
// Given:   days_at_0h   float   days from 1900 January 0.5 UT to 0h UT
// Returns:  float  g0 = days_at_0h * 0.065709822 (double constant), hours
// Notes:   one formula in extended precision, stored (line sidereal_base).
float sidereal_base(float days_at_0h);

// Greenwich sidereal time before reduction to one day.
//
// Given:   day_fraction  float   0 at 0000, 1 at 2400
//          g0            float   sidereal_base(days_at_0h)
// Returns:  float  (day_fraction * 24.06576 + 6.64606) + (g0 - floor(g0 / 24) * 24), hours
// Notes:   stored once (line sidereal_hours).
float unreduced_sidereal_hours(float day_fraction, float g0);

// Sidereal hours reduced to one day.
//
// Given:   hours   float
// Returns:  float  hours - floor(hours / 24) * 24, in [0, 24)
// Notes:   stored once (line sidereal_reduce).
float reduce_sidereal_hours(float hours);

// The hour angle before it is brought into range.
//
// Given:   sidereal_hours   float   [0, 24)
//          right_ascension  float   radians, [0, full_turn]
// Returns:  float  (sidereal_hours / 24) * full_turn - right_ascension,
//                  radians in [-full_turn, full_turn)
// Notes:   stored once (line gha_raw).
float raw_hour_angle(float sidereal_hours, float right_ascension);

// Brings a raw hour angle into [0, full_turn].
//
// Given:   raw   float   radians, [-full_turn, full_turn)
// Returns:  float  raw + full_turn (stored) when raw < 0, else raw unchanged
// Notes:
//  1. Line gha_range. A -0 is not below 0 and stays -0; a negative raw value
//     so small that the sum rounds back gives full_turn itself.
float hour_angle_in_range(float raw);

// The Moon's Greenwich hour angle.
//
// Given:   days_at_0h       float   days to 0h UT of the date (x.5)
//          day_fraction     float   fraction of the day, 0 to 1
//          right_ascension  float   radians, [0, full_turn]
// Returns:  float  radians, [0, full_turn]
// Notes:
//  1. Taken from days_at_0h and day_fraction separately, so it advances with
//     every clock step even where days_since_epoch stays the same float.
//  2. Cannot fail for the values a run produces.
float greenwich_hour_angle(float days_at_0h, float day_fraction, float right_ascension);

// The terms of the sidereal time that belong to the day, not to the instant.
struct SiderealDay {
  float g0 = 0.0F;        // sidereal_base(days_at_0h)
  ext g0_in_day = 0.0L;   // g0 - floor(g0 / 24) * 24, the day's term of the
                          // sidereal hours, unrounded as the formula uses it
};

// Given:   days_at_0h   float   days to 0h UT of the date
// Returns:  SiderealDay
// Notes:   computed once a day. Starts no line: it cannot fail (a float day
//          count times 0.0657 stays within the float range, and a division
//          by 24 and a floor cannot fault).
SiderealDay sidereal_day(float days_at_0h);

// greenwich_hour_angle with the day's terms computed before: the same value,
// the same program lines started in the same order.
float greenwich_hour_angle(const SiderealDay& day, float day_fraction, float right_ascension);

}  // namespace moontrack
