// SPDX-License-Identifier: GPL-3.0-or-later
// The live ephemeris against PyEphem, a different lunar theory: stations
// from pole to pole, 1950-2050. Prints the RMS and maximum differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_events.h"
#include "ephemeris/moon_topocentric.h"
#include "ephemeris/reference_ephemeris.h"

namespace moontrack {
namespace {

double wrap180(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

TEST(LiveEphemeris, agrees_with_an_independent_ephemeris_from_pole_to_pole_1950_to_2050) {
  bool missing = false;
  const auto rows = test::reference_rows("positions", missing);
  if (missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_GT(rows.size(), 1000u);
  const Refraction refraction = standard_refraction();
  test::ErrorStats az, el, dist, rate;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 9u);
    const StationSite site = make_site(r[0] * deg_to_rad, r[1] * deg_to_rad, r[2]);
    const test::SameScales t = test::same_scales(r[3], r[4]);
    const TopocentricMoon m =
        moon_at_station(t.utc, EarthOrientation(t.utc, t.dut1), site, refraction);
    const double el_deg = m.el_rad * rad_to_deg;
    // Azimuth as an angle on the sky, so that it means the same near the zenith.
    const double d_az = wrap180(m.az_rad * rad_to_deg - r[5]) * std::cos(m.el_rad);
    const double d_el = el_deg - r[6];
    const double d_dist = m.distance_m / 1e3 - r[7];
    const double d_rate = m.range_rate_m_s - r[8];
    az.add(d_az);
    el.add(d_el);
    dist.add(d_dist);
    rate.add(d_rate);
    SCOPED_TRACE(testing::Message() << "station " << r[0] << "," << r[1] << " at " << r[3]);
    EXPECT_LT(std::abs(d_az), 0.01);
    EXPECT_LT(std::abs(d_el), 0.01);
    EXPECT_LT(std::abs(d_dist), 12.0);
    EXPECT_LT(std::abs(d_rate), 2.0);
  }
  std::printf("live ephemeris vs PyEphem, %d instants and stations, 1950-2050:\n", az.count);
  std::printf("  azimuth (on the sky)  RMS %.5f deg  max %.5f deg\n", az.rms(), az.max_abs);
  std::printf("  elevation             RMS %.5f deg  max %.5f deg\n", el.rms(), el.max_abs);
  std::printf("  distance              RMS %.3f km   max %.3f km\n", dist.rms(), dist.max_abs);
  std::printf("  range rate            RMS %.4f m/s  max %.4f m/s\n", rate.rms(), rate.max_abs);
}

// The geometric elevation at which the refracted elevation is zero at a
// height.
double horizon_of_refracted_zero(const Refraction& refraction, double height_m) {
  double lo = -2.0 * deg_to_rad, hi = 0.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (refracted_elevation(mid, height_m, refraction) < 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(LiveEphemeris, moonrise_and_moonset_within_a_minute_of_the_reference) {
  // The optical model's horizon is the same at every height, so one
  // reference horizon serves all the stations.
  Refraction refraction;
  refraction.model = RefractionModel::optical;
  const double h0 = horizon_of_refracted_zero(refraction, 0.0) * rad_to_deg;
  char arg[64];
  std::snprintf(arg, sizeof arg, "risings %.9f", h0);
  bool missing = false;
  const auto rows = test::reference_rows(arg, missing);
  if (missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_GT(rows.size(), 500u);
  test::ErrorStats rise, set;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 6u);
    const StationSite site = make_site(r[0] * deg_to_rad, r[1] * deg_to_rad, r[2]);
    const MoonEvents e =
        find_moon_events(r[3], EarthOrientation(r[3], 0.0), site, nullptr, 0.0, refraction);
    SCOPED_TRACE(testing::Message() << "station " << r[0] << "," << r[1] << " from " << r[3]);
    // An event near the end of the span may fall either side of it.
    const double end = r[3] + event_search_span_s - 120.0;
    for (const auto& [ours, theirs, stats] :
         {std::tuple{e.rise, r[4], &rise}, std::tuple{e.set, r[5], &set}}) {
      if (std::isnan(theirs)) {
        // The reference judges a Moon near the polar circles never up (or
        // always up) from its declination at the start; then an event found
        // here must be a true crossing of the horizon.
        if (ours) {
          const auto el = [&](double t) {
            return refracted_moon_elevation(
                moon_in_terrestrial_frame(t, EarthOrientation(t, 0.0)), site, refraction);
          };
          const bool rising = stats == &rise;
          EXPECT_EQ(el(*ours - 60.0) < 0.0, rising);
          EXPECT_EQ(el(*ours + 60.0) > 0.0, rising);
        }
        continue;
      }
      if (theirs > end && !ours) continue;
      ASSERT_TRUE(ours.has_value());
      stats->add(*ours - theirs);
      EXPECT_LT(std::abs(*ours - theirs), 60.0);
    }
  }
  std::printf("rise/set vs PyEphem (centre, geometric horizon %.4f deg), 1950-2050:\n", h0);
  std::printf("  rise  %d events  RMS %.1f s  max %.1f s\n", rise.count, rise.rms(), rise.max_abs);
  std::printf("  set   %d events  RMS %.1f s  max %.1f s\n", set.count, set.rms(), set.max_abs);
}

}  // namespace
}  // namespace moontrack
