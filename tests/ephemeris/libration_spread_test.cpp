// SPDX-License-Identifier: GPL-3.0-or-later
// The echo's libration spread against an independent computation: the
// direction from the Moon to the station in the Moon's own body frame (the
// IAU rotation model of the Moon, with its periodic terms), differenced
// over a minute; and the path loss against the radar equation worked by
// hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/erfa_calls.h"
#include "ephemeris/libration_spread.h"
#include "ephemeris/moon_topocentric.h"
#include "ephemeris/path_loss.h"

namespace moontrack {
namespace {

using Matrix = double[3][3];

void multiply(const Matrix a, const Matrix b, Matrix out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

void rotation_z(double a, Matrix r) {
  const double c = std::cos(a), s = std::sin(a);
  const Matrix m = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m[i][j];
}

void rotation_x(double a, Matrix r) {
  const double c = std::cos(a), s = std::sin(a);
  const Matrix m = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m[i][j];
}

// The celestial-to-Moon-fixed matrix of the IAU WGCCRE 2009 model (Archinal
// et al. 2011): pole alpha0, delta0 and prime meridian W with their
// periodic terms, at TT Julian date `jd`.
void moon_body_matrix(double jd, Matrix r) {
  const double d = jd - 2451545.0;
  const double t = d / 36525.0;
  const auto e = [d](double a, double b) { return (a + b * d) * deg_to_rad; };
  const double e1 = e(125.045, -0.0529921), e2 = e(250.089, -0.1059842),
               e3 = e(260.008, 13.0120009), e4 = e(176.625, 13.3407154),
               e5 = e(357.529, 0.9856003), e6 = e(311.589, 26.4057084),
               e7 = e(134.963, 13.0649930), e8 = e(276.617, 0.3287146),
               e9 = e(34.226, 1.7484877), e10 = e(15.134, -0.1589763),
               e11 = e(119.743, 0.0036096), e12 = e(239.961, 0.1643573),
               e13 = e(25.053, 12.9590088);
  using std::cos, std::sin;
  const double alpha0 = 269.9949 + 0.0031 * t - 3.8787 * sin(e1) - 0.1204 * sin(e2) +
                        0.0700 * sin(e3) - 0.0172 * sin(e4) + 0.0072 * sin(e6) -
                        0.0052 * sin(e10) + 0.0043 * sin(e13);
  const double delta0 = 66.5392 + 0.0130 * t + 1.5419 * cos(e1) + 0.0239 * cos(e2) -
                        0.0278 * cos(e3) + 0.0068 * cos(e4) - 0.0029 * cos(e6) +
                        0.0009 * cos(e7) + 0.0008 * cos(e10) - 0.0009 * cos(e13);
  const double w = 38.3213 + 13.17635815 * d - 1.4e-12 * d * d + 3.5610 * sin(e1) +
                   0.1208 * sin(e2) - 0.0642 * sin(e3) + 0.0158 * sin(e4) +
                   0.0252 * sin(e5) - 0.0066 * sin(e6) - 0.0047 * sin(e7) -
                   0.0046 * sin(e8) + 0.0028 * sin(e9) + 0.0052 * sin(e10) +
                   0.0040 * sin(e11) + 0.0019 * sin(e12) - 0.0044 * sin(e13);
  Matrix a, b, c, ab;
  rotation_z(w * deg_to_rad, a);
  rotation_x((90.0 - delta0) * deg_to_rad, b);
  rotation_z((90.0 + alpha0) * deg_to_rad, c);
  multiply(a, b, ab);
  multiply(ab, c, r);
}

// The unit vector from the Moon to the station in the Moon's body frame.
void station_seen_from_moon(double unix_seconds, const StationSite& site, double out[3]) {
  const ErfaTimes t = erfa_times(unix_seconds, 0.0);
  double c2i[3][3], c2t[3][3];
  celestial_to_intermediate(t, c2i);
  celestial_to_terrestrial(c2i, t, c2t);
  double station[3], moon[3], vel[3], to_station[3];
  for (int i = 0; i < 3; ++i) {
    station[i] = c2t[0][i] * site.xyz_m[0] + c2t[1][i] * site.xyz_m[1] + c2t[2][i] * site.xyz_m[2];
  }
  moon_gcrs(t, moon, vel);
  for (int i = 0; i < 3; ++i) to_station[i] = station[i] - moon[i];
  Matrix body;
  moon_body_matrix(t.tt1 + t.tt2, body);
  double n = 0.0;
  for (int i = 0; i < 3; ++i) {
    out[i] = body[i][0] * to_station[0] + body[i][1] * to_station[1] + body[i][2] * to_station[2];
    n += out[i] * out[i];
  }
  for (int i = 0; i < 3; ++i) out[i] /= std::sqrt(n);
}

TEST(LibrationSpread, agrees_with_the_moon_fixed_direction_differenced_over_a_minute) {
  struct Case {
    double lat_deg, lon_deg, unix_seconds;
  };
  const Case cases[] = {
      {52.52, 13.37, 1741987800.0},   // 2025-03-14 21:30 UTC, Moon high in the south-east
      {-33.9, 18.4, 1277956800.0},    // 2010-07-01 04:00 UTC
      {0.0, -78.0, 1577836800.0},     // 2020-01-01 00:00 UTC
  };
  const double freq_hz = 1296e6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unix_seconds);
    const StationSite site = make_site(c.lat_deg * deg_to_rad, c.lon_deg * deg_to_rad, 0.0);
    const EarthOrientation earth(c.unix_seconds, 0.0);
    const double spread = libration_spread_hz(moon_in_terrestrial_frame(c.unix_seconds, earth),
                                              moon_spin(c.unix_seconds, earth), site, freq_hz);
    const double h = 30.0;
    double before[3], after[3];
    station_seen_from_moon(c.unix_seconds - h, site, before);
    station_seen_from_moon(c.unix_seconds + h, site, after);
    const double rate = std::sqrt(std::pow(after[0] - before[0], 2) +
                                  std::pow(after[1] - before[1], 2) +
                                  std::pow(after[2] - before[2], 2)) / (2.0 * h);
    const double reference = 4.0 * rate * 1737.4e3 * freq_hz / light_speed_m_s;
    std::printf("libration spread at 1296 MHz: %.3f Hz, Moon-fixed difference %.3f Hz\n",
                spread, reference);
    // The two agree to a few parts in ten thousand (the physical libration
    // left out); 2 % still tells a pole put on the wrong side of the
    // ecliptic's (8 % off here).
    EXPECT_NEAR(spread, reference, 0.02 * reference);
  }
}

TEST(PathLoss, is_the_radar_equation_with_the_moons_reflectivity) {
  // 1296 MHz at 384400 km: lambda = 0.231321 m, sigma = 0.065 pi (1737.4 km)^2
  // = 6.16400e11 m^2; (4 pi)^3 = 1984.40; d^4 = 2.18340e34 m^4;
  // loss = 1984.40 x 2.18340e34 / (0.0535096 x 6.16400e11) = 1.31362e27,
  // 271.185 dB.
  EXPECT_NEAR(two_way_path_loss_db(384400e3, 1296e6), 271.18, 0.01);
  // Twice the frequency, 6 dB; the perigee-to-apogee swing 40 log10(d) dB.
  EXPECT_NEAR(two_way_path_loss_db(384400e3, 2592e6) - two_way_path_loss_db(384400e3, 1296e6),
              20.0 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(two_way_path_loss_db(406700e3, 144e6) - two_way_path_loss_db(356400e3, 144e6),
              40.0 * std::log10(406700.0 / 356400.0), 1e-9);
}

}  // namespace
}  // namespace moontrack
