// SPDX-License-Identifier: GPL-3.0-or-later
// The Sun beside the Moon: where it stands in the station's sky, how far it
// is from the Moon there (the Sun's noise comes in through the antenna's
// side lobes near new Moon), and the Moon's phase it makes.
#pragma once

#include "ephemeris/earth_orientation.h"
#include "ephemeris/moon_topocentric.h"

namespace moontrack {

// The Sun in the terrestrial frame at one instant.
struct EarthSun {
  double pos_m[3]{};  // geocentric position (m)
};

// Given:
//   unix_seconds  the instant, seconds since 1970-01-01 00:00 UTC (s)
//   earth         the Earth's orientation of a span holding the instant
// Returns: the Sun in the terrestrial frame.
// Notes:
//  1. The Earth's heliocentric position of ERFA's eraEpv00 at TT, turned
//     round and into the terrestrial frame as the Moon is. Geometric: the
//     20" of annual aberration are left out, far below what the figures
//     built on it show.
// References: ERFA's eraEpv00.
EarthSun sun_in_terrestrial_frame(double unix_seconds, const EarthOrientation& earth);

struct SunAndPhase {
  double sun_az_rad = 0.0;        // the Sun's azimuth at the station, [0, 2pi)
  double sun_el_rad = 0.0;        // its geometric elevation there
  double sun_moon_angle_rad = 0.0;  // angle between Sun and Moon seen from the station
  double phase_angle_rad = 0.0;   // Sun-Moon-Earth angle at the Moon, [0, pi]
  double illuminated = 0.0;       // lit fraction of the Moon's disk, [0, 1]
  bool waxing = false;            // the Moon east of the Sun (lit part growing)
};

// Given:
//   moon  the Moon in the terrestrial frame
//   sun   the Sun in the terrestrial frame, the same instant
//   site  the station
// Returns: the Sun at the station and the Moon's phase.
// Notes:
//  1. The Sun-Moon angle is topocentric: the separation of the two
//     directions from the station, as an antenna pointed at the Moon sees it.
//  2. The phase is geocentric, as almanacs give it: phase angle i between
//     the directions from the Moon to the Sun and to the Earth's centre;
//     lit fraction (1 + cos i) / 2. Waxing while the Moon's right ascension
//     leads the Sun's by less than 12 h.
// References: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), ch. 48.
SunAndPhase sun_and_phase(const EarthMoon& moon, const EarthSun& sun, const StationSite& site);

}  // namespace moontrack
