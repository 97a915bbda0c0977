// SPDX-License-Identifier: GPL-3.0-or-later
// The Earth's orientation: one for a span of instants against each
// instant's own, and UT1-UTC's turn of the Earth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_events.h"
#include "ephemeris/moon_topocentric.h"

namespace moontrack {
namespace {

// The angle between two directions given by azimuth and elevation (radians).
double separation(double az1, double el1, double az2, double el2) {
  const double c =
      std::sin(el1) * std::sin(el2) + std::cos(el1) * std::cos(el2) * std::cos(az1 - az2);
  return std::acos(std::min(1.0, c));
}

// The precession-nutation of the start serves the whole event search span:
// the Moon moves by well under an arcsecond against the exact place, while
// the Earth's rotation (every instant's own) carries it round the sky.
TEST(EarthOrientation, one_orientation_serves_the_event_search_span_to_under_an_arcsecond) {
  struct Case {
    double lat_deg, lon_deg, dut1_s, start;
  };
  const Case cases[] = {{52.5, 13.4, 0.0, 1741987800.0},
                        {-33.9, 18.4, -0.3, 1942456665.0},
                        {0.0, -78.0, 0.9, -236865600.0}};
  const Refraction refraction = standard_refraction();
  const double arcsecond = deg_to_rad / 3600.0;
  for (const Case& k : cases) {
    const StationSite site = make_site(k.lat_deg * deg_to_rad, k.lon_deg * deg_to_rad, 0.0);
    const EarthOrientation shared(k.start, k.dut1_s);
    double worst = 0.0;
    for (double t = k.start; t <= k.start + event_search_span_s; t += 3600.0) {
      const TopocentricMoon a = moon_at_station(t, shared, site, refraction);
      const TopocentricMoon b = moon_at_station(t, EarthOrientation(t, k.dut1_s), site, refraction);
      worst = std::max(worst, separation(a.az_rad, a.el_rad, b.az_rad, b.el_rad));
    }
    SCOPED_TRACE(testing::Message() << "station " << k.lat_deg << "," << k.lon_deg << " from "
                                    << k.start);
    EXPECT_LT(worst, arcsecond);
  }
}

// UT1-UTC turns the Earth and nothing else: a second of it moves the Moon's
// Greenwich hour angle by the Earth's rotation in a second, at any instant.
TEST(EarthOrientation, a_second_of_ut1_minus_utc_turns_the_earth_by_a_second_of_rotation) {
  for (const double t : {-236865600.0, 934369200.0, 1741987800.0, 2524607999.0}) {
    const auto gha = [t](double dut1) {
      return geocentric_angles(moon_in_terrestrial_frame(t, EarthOrientation(t, dut1))).gha_rad;
    };
    const double gha0 = gha(0.0);
    const double gha1 = gha(1.0);
    SCOPED_TRACE(testing::Message() << "at " << t);
    EXPECT_NEAR(std::remainder(gha1 - gha0, two_pi), earth_rotation_rad_s, 1e-9);
  }
}

}  // namespace
}  // namespace moontrack
