// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/libration_spread.h"

#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/terrestrial_matrix.h"

namespace moontrack {
namespace {

// The Moon's sidereal rotation rate (rad/s) and the inclination of its
// equator to the ecliptic (rad).
constexpr double moon_rotation_rad_s = 13.17635815 * deg_to_rad / 86400.0;
constexpr double moon_equator_inclination_rad = 1.5427 * deg_to_rad;

void cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

MoonSpin moon_spin(double unix_seconds, const EarthOrientation& earth) {
  const ErfaTimes t = erfa_times(unix_seconds, earth.dut1_seconds());
  const double pole_longitude = moon_node_longitude(t) + 0.5 * pi;
  // A tilt of 1.5427 degrees from the ecliptic's pole puts the Moon's pole at ecliptic latitude
  // 88.4573 degrees.
  const double pole_latitude = 0.5 * pi - moon_equator_inclination_rad;
  const double pole_ecliptic[3] = {std::cos(pole_latitude) * std::cos(pole_longitude),
                                   std::cos(pole_latitude) * std::sin(pole_longitude),
                                   std::sin(pole_latitude)};
  double to_gcrs[3][3];
  ecliptic_of_date_to_gcrs(t, to_gcrs);
  double pole_gcrs[3];
  rotate_vector(to_gcrs, pole_ecliptic, pole_gcrs);
  double rc2t[3][3];
  terrestrial_matrix(unix_seconds, earth, rc2t);
  MoonSpin s;
  rotate_vector(rc2t, pole_gcrs, s.rad_s);
  for (double& v : s.rad_s) v *= moon_rotation_rad_s;
  // The Earth turns about the terrestrial z axis, so only this component loses its rate. The
  // subtraction has to follow the scaling above, since until then the vector is a unit direction
  // and not rad/s.
  s.rad_s[2] -= earth_rotation_rad_s;
  return s;
}

double libration_spread_hz(const EarthMoon& moon, const MoonSpin& spin, const StationSite& site,
                           double freq_hz) {
  double u[3];
  for (int i = 0; i < 3; ++i) u[i] = moon.pos_m[i] - site.xyz_m[i];
  const double d = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& v : u) v /= d;
  // The line of sight turns at u x du/dt, du/dt the velocity across it / d.
  double line_turn[3];
  cross(u, moon.vel_m_s, line_turn);
  double w[3];
  // u is already a unit vector but the velocity is still in m/s, so the division by d turns the
  // cross product into rad/s. Velocity and spin are both relative to the rotating Earth, which
  // lets them be subtracted.
  for (int i = 0; i < 3; ++i) w[i] = spin.rad_s[i] - line_turn[i] / d;
  double across[3];
  cross(u, w, across);
  // As u has length 1, the length of u x w is the part of w across the line of sight; a turn about
  // that line adds nothing.
  const double w_perp = std::sqrt(across[0] * across[0] + across[1] * across[1] +
                                  across[2] * across[2]);
  // For example, w_perp = 1e-6 rad/s at 144 MHz gives about 3.3 Hz.
  return 4.0 * w_perp * moon_radius_m * freq_hz / light_speed_m_s;
}

}  // namespace moontrack
