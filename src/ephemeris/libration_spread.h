// SPDX-License-Identifier: GPL-3.0-or-later
// The Doppler spread of a Moon echo: the Moon turns, as seen from the
// station, so its two limbs move toward and away from the station and the
// echo comes back spread over a band around its centre frequency.
#pragma once

#include "ephemeris/earth_orientation.h"
#include "ephemeris/moon_topocentric.h"

namespace moontrack {

// The Moon's mean radius (m), IAU.
inline constexpr double moon_radius_m = 1737.4e3;

// The Moon's spin at one instant.
struct MoonSpin {
  double rad_s[3]{};  // angular velocity relative to the rotating Earth,
                      // terrestrial frame (rad/s)
};

// Given:
//   unix_seconds  the instant, seconds since 1970-01-01 00:00 UTC (s)
//   earth         the Earth's orientation of a span holding the instant
// Returns: the Moon's angular velocity relative to the terrestrial frame:
// its own rotation less the Earth's.
// Notes:
//  1. The Moon's rotation by Cassini's laws: a uniform turn of 13.17635815
//     degrees a day (the sidereal month) about a pole 1.5427 degrees from
//     the pole of the ecliptic of date, on the far side from the orbit's
//     pole (at ecliptic longitude node + 90 degrees, the node the mean
//     ascending node of the orbit). The physical libration (under 0.1
//     degree) is left out.
// References: IAU WGCCRE report 2009 (Archinal et al., Celest. Mech. Dyn.
//   Astr. 109, 101, 2011), its rate and mean pole; ERFA's eraEcm06 and
//   eraFaom03.
MoonSpin moon_spin(double unix_seconds, const EarthOrientation& earth);

// Given:
//   moon     the Moon in the terrestrial frame
//   spin     the Moon's spin at the same instant
//   site     the station
//   freq_hz  the frequency of the signal sent (Hz)
// Returns: the limb-to-limb Doppler spread of the station's own echo (Hz).
// Notes:
//  1. The apparent rotation is the Moon's spin relative to the line of
//     sight: w = spin - u x du/dt, u the unit vector station to Moon and
//     its rate seen from the rotating Earth; equivalently the rate of
//     change of the Moon-to-station direction in a frame fixed to the
//     Moon. Only its part across the line of sight, w_perp, moves the
//     limbs along it.
//  2. Spread B = 4 w_perp R f / c (R the Moon's radius): the limbs move
//     at +-w_perp R, doubled on the way there and back.
// References: S. J. Ostro, "Planetary radar astronomy", Rev. Mod. Phys.
//   65, 1235 (1993), the echo bandwidth B = 4 pi D cos(delta) / (lambda P).
double libration_spread_hz(const EarthMoon& moon, const MoonSpin& spin, const StationSite& site,
                           double freq_hz);

}  // namespace moontrack
