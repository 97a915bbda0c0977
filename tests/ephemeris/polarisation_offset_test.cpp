// SPDX-License-Identifier: GPL-3.0-or-later
// The polarisation offset against an independent vector computation, for
// the Moon placed all round the sky of station pairs on long east-west and
// north-south paths and on short ones.
#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/polarisation_offset.h"
#include "ephemeris/polarisation_reference.h"

namespace moontrack {
namespace {

StationSite site_of(double lat_deg, double lon_deg, double height_m) {
  return make_site(lat_deg * deg_to_rad, lon_deg * deg_to_rad, height_m);
}

TEST(PolarisationOffset, agrees_with_a_vector_computation_on_long_and_short_paths) {
  const double distance_m = 384400e3;
  int compared = 0;
  for (const test::Pair& p : test::polarisation_pairs) {
    SCOPED_TRACE(p.name);
    const test::Ground here = test::ground(p.lat1, p.lon1, p.h1);
    const test::Ground dx = test::ground(p.lat2, p.lon2, p.h2);
    const StationSite site_here = site_of(p.lat1, p.lon1, p.h1);
    const StationSite site_dx = site_of(p.lat2, p.lon2, p.h2);
    int seen = 0;
    for (const double dec : {-28.0, -15.0, 0.0, 12.0, 28.0}) {
      for (double lon = -180.0; lon < 180.0; lon += 7.5) {
        const double d = dec * deg_to_rad, l = lon * deg_to_rad;
        const test::V moon{distance_m * std::cos(d) * std::cos(l),
                           distance_m * std::cos(d) * std::sin(l), distance_m * std::sin(d)};
        if (test::elevation_deg(here, moon) < 1.0 || test::elevation_deg(dx, moon) < 1.0) continue;
        const double expected = test::reference_offset_deg(here, dx, moon);
        EarthMoon m;
        for (std::size_t i = 0; i < 3; ++i) m.pos_m[i] = moon[i];
        const double got = polarisation_offset_deg(m, site_here, site_dx);
        // Compared on the circle of 180 degrees, where +90 and -90 meet.
        EXPECT_NEAR(test::folded(got - expected), 0.0, 0.05)
            << "dec " << dec << " sub-lunar longitude " << lon << ": " << got << " against "
            << expected;
        EXPECT_GT(got, -90.0);
        EXPECT_LE(got, 90.0);
        ++seen;
      }
    }
    EXPECT_GT(seen, 0) << "the Moon is never up at both ends";
    compared += seen;
  }
  EXPECT_GT(compared, 200);
}

// The sign is this station's view: swap the stations and the turn reverses
// (to within the small difference of the two sky planes).
TEST(PolarisationOffset, swapping_the_stations_reverses_the_offset) {
  EarthMoon m;
  m.pos_m[0] = 384400e3 * std::cos(0.5);
  m.pos_m[1] = 384400e3 * std::sin(0.5);
  const StationSite a = site_of(0.0, 0.0, 0.0);
  const StationSite b = site_of(50.0, 10.0, 0.0);
  const double ab = polarisation_offset_deg(m, a, b);
  EXPECT_GT(std::abs(ab), 1.0);
  EXPECT_NEAR(ab, -polarisation_offset_deg(m, b, a), 0.5);
}

}  // namespace
}  // namespace moontrack
