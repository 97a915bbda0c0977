// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/sun_and_phase.h"

#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/terrestrial_matrix.h"

namespace moontrack {
namespace {

// Works out where the Sun stands for a station and how it lights the Moon.
// sun_in_terrestrial_frame turns the Sun's celestial vector into the Earth-fixed frame, and
// sun_and_phase combines that vector with the Moon's and the station's. Both bodies must belong to
// the same instant, since the results are angles between differences of positions in a rotating
// frame.
double dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The angle between two vectors, well conditioned at 0 and pi.
double angle_between(const double a[3], const double b[3]) {
  // The cross product carries the sine and the dot product the cosine, both scaled by |a||b|, so
  // neither vector needs unit length.
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(dot(c, c)), dot(a, b));
}

}  // namespace

EarthSun sun_in_terrestrial_frame(double unix_seconds, const EarthOrientation& earth) {
  const ErfaTimes t = erfa_times(unix_seconds, earth.dut1_seconds());
  double rc2t[3][3];
  terrestrial_matrix(unix_seconds, earth, rc2t);
  double p[3];
  sun_gcrs(t, p);
  EarthSun s;
  rotate_vector(rc2t, p, s.pos_m);
  return s;
}

SunAndPhase sun_and_phase(const EarthMoon& moon, const EarthSun& sun, const StationSite& site) {
  SunAndPhase r;
  double to_sun[3], to_moon[3], moon_to_sun[3], moon_to_earth[3];
  for (int i = 0; i < 3; ++i) {
    to_sun[i] = sun.pos_m[i] - site.xyz_m[i];
    to_moon[i] = moon.pos_m[i] - site.xyz_m[i];
    moon_to_sun[i] = sun.pos_m[i] - moon.pos_m[i];
    moon_to_earth[i] = -moon.pos_m[i];
  }
  const double e = dot(to_sun, site.east), n = dot(to_sun, site.north), u = dot(to_sun, site.up);
  r.sun_az_rad = std::atan2(e, n);
  // atan2 gives a western Sun a negative azimuth: due west, -pi/2, becomes 3pi/2.
  if (r.sun_az_rad < 0.0) r.sun_az_rad += two_pi;
  r.sun_el_rad = std::atan2(u, std::hypot(e, n));
  r.sun_moon_angle_rad = angle_between(to_sun, to_moon);
  r.phase_angle_rad = angle_between(moon_to_sun, moon_to_earth);
  // A phase angle of pi (new Moon) gives 0, pi/2 gives 0.5 and 0 (full Moon) gives 1.
  r.illuminated = 0.5 * (1.0 + std::cos(r.phase_angle_rad));
  // The right ascensions differ as the terrestrial longitudes do.
  r.waxing = sun.pos_m[0] * moon.pos_m[1] - sun.pos_m[1] * moon.pos_m[0] > 0.0;
  return r;
}

}  // namespace moontrack
