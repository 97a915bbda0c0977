// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/moon_topocentric.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/erfa_calls.h"

namespace moontrack {
namespace {

double dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void rotate(const double r[3][3], const double p[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2];
}

double wrap_two_pi(double a) {
  double w = std::fmod(a, two_pi);
  if (w < 0.0) w += two_pi;
  return w;
}

double wrap_pi(double a) {
  double w = wrap_two_pi(a);
  if (w > pi) w -= two_pi;
  return w;
}

// The Moon's apparent place seen from `from` (terrestrial frame, m): the
// direction light arriving now left it in, with the observer's aberration.
// For a body this near both come to its place light time ago seen from
// where the observer was light time ago, so the geometric offset is moved
// back along the inertial velocity of the Moon relative to the observer
// (the velocity relative to the rotating Earth plus omega x the offset):
// up to about 1". The length of the offset changes by under a metre, well
// inside what the distance is used for.
void apparent_offset(const EarthMoon& moon, const double from[3], double d[3]) {
  double g[3];
  for (int i = 0; i < 3; ++i) g[i] = moon.pos_m[i] - from[i];
  const double light_time_s = std::sqrt(dot(g, g)) / light_speed_m_s;
  const double v[3] = {moon.vel_m_s[0] - earth_rotation_rad_s * g[1],
                       moon.vel_m_s[1] + earth_rotation_rad_s * g[0], moon.vel_m_s[2]};
  for (int i = 0; i < 3; ++i) d[i] = g[i] - v[i] * light_time_s;
}

}  // namespace

StationSite make_site(double lat_rad, double east_lon_rad, double height_m) {
  StationSite s;
  s.lat_rad = lat_rad;
  s.east_lon_rad = east_lon_rad;
  s.height_m = height_m;
  station_terrestrial(east_lon_rad, lat_rad, height_m, s.xyz_m);
  const double sl = std::sin(lat_rad), cl = std::cos(lat_rad);
  const double so = std::sin(east_lon_rad), co = std::cos(east_lon_rad);
  s.east[0] = -so;      s.east[1] = co;       s.east[2] = 0.0;
  s.north[0] = -sl * co; s.north[1] = -sl * so; s.north[2] = cl;
  s.up[0] = cl * co;    s.up[1] = cl * so;    s.up[2] = sl;
  return s;
}

EarthMoon moon_in_terrestrial_frame(double unix_seconds, const EarthOrientation& earth,
                                    bool in_leap_second) {
  const ErfaTimes t = erfa_times(unix_seconds, earth.dut1_s_, in_leap_second);
  double rc2t[3][3];
  celestial_to_terrestrial(earth.c2i_, t, rc2t);
  double p[3], v[3];
  moon_gcrs(t, p, v);
  EarthMoon m;
  rotate(rc2t, p, m.pos_m);
  double vr[3];
  rotate(rc2t, v, vr);
  // Velocity seen from the rotating Earth: take away omega x r.
  m.vel_m_s[0] = vr[0] + earth_rotation_rad_s * m.pos_m[1];
  m.vel_m_s[1] = vr[1] - earth_rotation_rad_s * m.pos_m[0];
  m.vel_m_s[2] = vr[2];
  return m;
}

double refracted_moon_elevation(const EarthMoon& moon, const StationSite& site,
                                const Refraction& refraction) {
  double d[3];
  apparent_offset(moon, site.xyz_m, d);
  const double e = dot(d, site.east), n = dot(d, site.north), u = dot(d, site.up);
  return refracted_elevation(std::atan2(u, std::hypot(e, n)), site.height_m, refraction);
}

MoonDirection moon_direction(const EarthMoon& moon, const StationSite& site) {
  double d[3];
  apparent_offset(moon, site.xyz_m, d);
  const double e = dot(d, site.east), n = dot(d, site.north), u = dot(d, site.up);
  return {std::atan2(e, n), std::atan2(u, std::hypot(e, n))};
}

TopocentricMoon topocentric_moon(const EarthMoon& moon, const StationSite& site,
                                 const Refraction& refraction) {
  TopocentricMoon t;
  double g[3];
  for (int i = 0; i < 3; ++i) g[i] = moon.pos_m[i] - site.xyz_m[i];
  t.distance_m = std::sqrt(dot(g, g));
  t.range_rate_m_s = dot(g, moon.vel_m_s) / t.distance_m;
  double d[3];
  apparent_offset(moon, site.xyz_m, d);
  const double e = dot(d, site.east), n = dot(d, site.north), u = dot(d, site.up);
  t.az_rad = wrap_two_pi(std::atan2(e, n));
  t.el_rad = std::atan2(u, std::hypot(e, n));
  t.el_refracted_rad = refracted_elevation(t.el_rad, site.height_m, refraction);
  t.dec_rad = std::atan2(d[2], std::hypot(d[0], d[1]));
  t.ha_rad = wrap_pi(site.east_lon_rad - std::atan2(d[1], d[0]));
  t.parallactic_rad = parallactic_angle(t.ha_rad, t.dec_rad, site.lat_rad);
  return t;
}

TopocentricMoon moon_at_station(double unix_seconds, const EarthOrientation& earth,
                                const StationSite& site, const Refraction& refraction) {
  return topocentric_moon(moon_in_terrestrial_frame(unix_seconds, earth), site, refraction);
}

GeocentricAngles geocentric_angles(const EarthMoon& moon) {
  GeocentricAngles g;
  const double centre[3] = {0.0, 0.0, 0.0};
  double p[3];
  apparent_offset(moon, centre, p);
  g.gha_rad = wrap_two_pi(-std::atan2(p[1], p[0]));
  g.dec_rad = std::atan2(p[2], std::hypot(p[0], p[1]));
  g.distance_m = std::sqrt(dot(moon.pos_m, moon.pos_m));
  return g;
}

}  // namespace moontrack
