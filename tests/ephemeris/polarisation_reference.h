// SPDX-License-Identifier: GPL-3.0-or-later
// An independent computation of the polarisation offset for the tests:
// plain vectors, the stations from their geodetic coordinates on the WGS84
// ellipsoid, each polarisation's angle taken from the celestial north of
// this station's sky plane, and station pairs on long and short paths.
#pragma once

#include <array>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"

namespace moontrack::test {

using V = std::array<double, 3>;

inline V sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dotp(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V scaled(double k, const V& a) { return {k * a[0], k * a[1], k * a[2]}; }
inline V crossp(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V normed(const V& a) { return scaled(1.0 / std::sqrt(dotp(a, a)), a); }

struct Ground {
  V xyz;  // geocentric (m)
  V up;   // ellipsoid normal
};

inline Ground ground(double lat_deg, double lon_deg, double height_m) {
  const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
  const double la = lat_deg * deg_to_rad, lo = lon_deg * deg_to_rad;
  const double n = a / std::sqrt(1.0 - e2 * std::sin(la) * std::sin(la));
  return {{(n + height_m) * std::cos(la) * std::cos(lo), (n + height_m) * std::cos(la) * std::sin(lo),
           (n * (1.0 - e2) + height_m) * std::sin(la)},
          {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)}};
}

// The position angle (degrees) of a station's polarisation in this
// station's sky plane, counted clockwise from celestial north as seen
// looking along `sight`.
inline double position_angle(const Ground& g, const V& moon, const V& sight) {
  const V own = normed(sub(moon, g.xyz));
  const V pol = sub(g.up, scaled(dotp(g.up, own), own));
  const V z{0.0, 0.0, 1.0};
  const V north = normed(sub(z, scaled(dotp(z, sight), sight)));
  const V clockwise = crossp(sight, north);
  return std::atan2(dotp(pol, clockwise), dotp(pol, north)) * rad_to_deg;
}

inline double folded(double deg) {
  while (deg > 90.0) deg -= 180.0;
  while (deg <= -90.0) deg += 180.0;
  return deg;
}

inline double elevation_deg(const Ground& g, const V& moon) {
  const V d = normed(sub(moon, g.xyz));
  return std::asin(dotp(d, g.up)) * rad_to_deg;
}

// The offset (degrees, (-90, 90]) of the DX's polarisation against this
// station's, clockwise positive as seen from this station looking at the
// Moon at `moon` (terrestrial frame, m).
inline double reference_offset_deg(const Ground& here, const Ground& dx, const V& moon) {
  const V sight = normed(sub(moon, here.xyz));
  return folded(position_angle(dx, moon, sight) - position_angle(here, moon, sight));
}

struct Pair {
  const char* name;
  double lat1, lon1, h1, lat2, lon2, h2;
};

// Long east-west paths at high and low latitude, long north-south paths,
// and short ones, where the offset is small.
inline constexpr Pair polarisation_pairs[] = {
    {"Finland-Alaska", 64.0, 25.0, 100.0, 64.8, -147.7, 200.0},
    {"Norway-Japan", 69.6, 18.9, 0.0, 43.0, 141.3, 0.0},
    {"Germany-California", 52.5, 13.4, 50.0, 37.4, -122.1, 30.0},
    {"England-New Zealand", 51.5, -0.1, 20.0, -41.3, 174.8, 10.0},
    {"Texas-Australia", 30.3, -97.7, 150.0, -33.9, 151.2, 50.0},
    {"Sweden-Brazil", 59.3, 18.1, 0.0, -23.5, -46.6, 760.0},
    {"Canada-Argentina", 45.4, -75.7, 70.0, -34.6, -58.4, 25.0},
    {"Iceland-South Africa", 64.1, -21.9, 10.0, -33.9, 18.4, 0.0},
    {"Netherlands-Italy", 52.0, 5.0, 0.0, 41.9, 12.5, 20.0},
    {"Ecuador-Kenya", 0.0, -78.0, 2800.0, -1.3, 36.8, 1700.0},
    {"Antarctica-Chile", -66.0, 110.0, 0.0, -33.4, -70.6, 550.0},
    {"Hawaii-Russia", 19.8, -155.5, 3000.0, 55.8, 37.6, 150.0},
    {"Greenland-India", 76.5, -68.7, 80.0, 13.0, 77.6, 900.0},
    {"Spain-Russian Far East", 40.4, -3.7, 650.0, 59.6, 150.8, 100.0},
    {"Portugal-Siberia", 38.7, -9.1, 0.0, 62.0, 129.7, 100.0},
    {"Quebec-Kazakhstan", 46.8, -71.2, 100.0, 43.2, 76.9, 800.0},
    {"Scotland-Falklands", 57.0, -4.0, 0.0, -51.7, -57.9, 0.0},
    {"Poland-South Georgia", 52.2, 21.0, 100.0, -54.3, -36.5, 0.0},
    {"Namibia-Finland", -22.6, 17.1, 1700.0, 60.2, 24.9, 20.0},
    {"Japan-Tasmania", 35.7, 139.7, 40.0, -42.9, 147.3, 50.0},
    {"same town", 52.5, 13.4, 0.0, 52.6, 13.5, 0.0},
    {"Alaska-Norway over the pole", 71.3, -156.8, 0.0, 78.2, 15.6, 0.0},
};

}  // namespace moontrack::test
