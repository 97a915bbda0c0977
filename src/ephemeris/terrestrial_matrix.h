// SPDX-License-Identifier: GPL-3.0-or-later
// The celestial-to-terrestrial rotation of one instant, for the files of
// this folder that bring a celestial vector (the Sun, the Moon's spin) into
// the frame the Moon and the stations are computed in. Not for callers
// outside ephemeris/: they hold an EarthOrientation, never its matrix.
#pragma once

#include "ephemeris/earth_orientation.h"
#include "ephemeris/erfa_calls.h"

namespace moontrack {

// Given:
//   unix_seconds  the instant, seconds since 1970-01-01 00:00 UTC (s)
//   earth         the Earth's orientation of a span holding the instant
// Returns: rc2t, the GCRS-to-terrestrial matrix of the instant (the
// orientation's precession-nutation and the instant's Earth rotation angle,
// polar motion zero), the one moon_in_terrestrial_frame uses.
void terrestrial_matrix(double unix_seconds, const EarthOrientation& earth, double rc2t[3][3]);

// Given: a matrix and a vector. Returns: r p.
void rotate_vector(const double r[3][3], const double p[3], double out[3]);

}  // namespace moontrack
