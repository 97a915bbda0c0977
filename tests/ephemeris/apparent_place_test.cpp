// SPDX-License-Identifier: GPL-3.0-or-later
// The apparent place against the light-time equation solved on its own:
// the Moon where it was when the light left it, seen from where the station
// was then (which is what light time and the observer's aberration together
// come to for a body moving with the Earth), turned into the Earth's frame
// of now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_topocentric.h"

namespace moontrack {
namespace {

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The angle between two directions (radians).
double angle_between(const double a[3], const double b[3]) {
  const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (length(a) * length(b));
  return std::acos(std::min(1.0, c));
}

// The direction of (az, el) in the site's horizon axes, as terrestrial x, y, z.
void direction(const StationSite& s, double az, double el, double out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = std::cos(el) * (std::sin(az) * s.east[i] + std::cos(az) * s.north[i]) +
             std::sin(el) * s.up[i];
  }
}

TEST(ApparentPlace, is_the_retarded_place_seen_from_the_retarded_station) {
  struct Case {
    double lat, lon, at;
  };
  const Case cases[] = {{52.5, 13.4, 1741987800.0},  {0.0, -78.0, 1942456665.0},
                        {-33.9, 18.4, 1483228799.0}, {70.0, -150.0, 946728000.0},
                        {0.0, 100.0, 1741950000.0},  {-66.0, 110.0, 2524607999.0}};
  const double arcsecond = deg_to_rad / 3600.0;
  const Refraction none{};
  double largest_shift = 0.0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.lat << "," << k.lon << " at " << k.at);
    const StationSite site = make_site(k.lat * deg_to_rad, k.lon * deg_to_rad, 0.0);
    const EarthOrientation earth(k.at, 0.0);
    // Light time by iteration; the Earth's frame turns by omega tau meanwhile.
    double tau = 1.3;
    double ref[3] = {};
    for (int round = 0; round < 4; ++round) {
      const EarthMoon then = moon_in_terrestrial_frame(k.at - tau, earth);
      double rel[3];
      for (int i = 0; i < 3; ++i) rel[i] = then.pos_m[i] - site.xyz_m[i];
      const double turn = earth_rotation_rad_s * tau;
      ref[0] = std::cos(turn) * rel[0] + std::sin(turn) * rel[1];
      ref[1] = -std::sin(turn) * rel[0] + std::cos(turn) * rel[1];
      ref[2] = rel[2];
      // From the Moon then to the station now.
      const double turn_back[3] = {std::cos(turn) * then.pos_m[0] + std::sin(turn) * then.pos_m[1],
                                   -std::sin(turn) * then.pos_m[0] + std::cos(turn) * then.pos_m[1],
                                   then.pos_m[2]};
      double path[3];
      for (int i = 0; i < 3; ++i) path[i] = turn_back[i] - site.xyz_m[i];
      tau = length(path) / light_speed_m_s;
    }
    const EarthMoon now = moon_in_terrestrial_frame(k.at, earth);
    const TopocentricMoon t = topocentric_moon(now, site, none);
    double ours[3];
    direction(site, t.az_rad, t.el_rad, ours);
    EXPECT_LT(angle_between(ours, ref), 0.01 * arcsecond);
    double geometric[3];
    for (int i = 0; i < 3; ++i) geometric[i] = now.pos_m[i] - site.xyz_m[i];
    largest_shift = std::max(largest_shift, angle_between(geometric, ref));
  }
  // The cases reach a shift the geometric place would miss.
  EXPECT_GT(largest_shift, 0.4 * arcsecond);
}

}  // namespace
}  // namespace moontrack
