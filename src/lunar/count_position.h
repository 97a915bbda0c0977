// SPDX-License-Identifier: GPL-3.0-or-later
// The position of a day count for the day sweep, from double precision.
//
// The ecliptic and equatorial positions of a count take seven sine-cosine
// evaluations and two arctangents in extended precision. Here the same
// formulas are evaluated in double precision, and each stored value is
// decided by certain_float() under a bound on the distance between the
// double estimate and the extended result; where a bound cannot decide a
// value (a rounding midpoint is near) or an input is outside the ranges of
// the argument, nothing is decided and the caller takes the extended steps.
#pragma once

#include "lunar/moon_position.h"
#include "numeric/checked_arith.h"

namespace moontrack {

// Given:   days_since_epoch  float   the count, days from 1900 January 0.5 UT
// Writes:  when it returns true: moon.ecl_longitude, ecl_latitude,
//          sin_declination, declination, right_ascension, each the float
//          ecliptic_position() and equatorial_position() store, and
//          `declination` the extended sine and cosine of the declination (as
//          equatorial_position hands on); when false: unspecified values.
// Returns: whether every value was decided.
// Notes:
//  1. Starts no program line and raises no failure: it decides only where
//     the extended steps raise none (see count_position.cpp), so the caller
//     passes the lines mean_longitude .. right_ascension itself on success.
//  2. On false the caller takes ecliptic_position and equatorial_position,
//     which start their lines and raise their failures as ever.
bool certain_count_position(float days_since_epoch, MoonPosition& moon, SinCos& declination);

}  // namespace moontrack
