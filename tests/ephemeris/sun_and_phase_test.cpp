// SPDX-License-Identifier: GPL-3.0-or-later
// The Sun at the station and the Moon's phase against PyEphem, 1950-2050 at
// stations from 70 N to 66 S. Prints the RMS and maximum differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_topocentric.h"
#include "ephemeris/reference_ephemeris.h"
#include "ephemeris/sun_and_phase.h"

namespace moontrack {
namespace {

TEST(SunAndPhase, agree_with_an_independent_ephemeris_1950_to_2050) {
  bool missing = false;
  const auto rows = test::reference_rows("sun", missing);
  if (missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_GT(rows.size(), 1000u);
  test::ErrorStats sun_el, angle, lit;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 8u);
    const StationSite site = make_site(r[0] * deg_to_rad, r[1] * deg_to_rad, r[2]);
    const test::SameScales t = test::same_scales(r[3], r[4]);
    const EarthOrientation earth(t.utc, t.dut1);
    const SunAndPhase p = sun_and_phase(moon_in_terrestrial_frame(t.utc, earth),
                                        sun_in_terrestrial_frame(t.utc, earth), site);
    const double d_el = p.sun_el_rad * rad_to_deg - r[5];
    const double d_angle = p.sun_moon_angle_rad * rad_to_deg - r[6];
    const double d_lit = (p.illuminated - r[7]) * 100.0;  // percentage points
    sun_el.add(d_el);
    angle.add(d_angle);
    lit.add(d_lit);
    SCOPED_TRACE(testing::Message() << "station " << r[0] << "," << r[1] << " at " << r[3]);
    EXPECT_LT(std::abs(d_el), 0.1);
    EXPECT_LT(std::abs(d_angle), 0.1);
    EXPECT_LT(std::abs(d_lit), 1.0);
  }
  std::printf("Sun and phase vs PyEphem, %d instants and stations, 1950-2050:\n", angle.count);
  std::printf("  Sun elevation   RMS %.4f deg  max %.4f deg\n", sun_el.rms(), sun_el.max_abs);
  std::printf("  Sun-Moon angle  RMS %.4f deg  max %.4f deg\n", angle.rms(), angle.max_abs);
  std::printf("  lit fraction    RMS %.4f %%    max %.4f %%\n", lit.rms(), lit.max_abs);
}

// Waxing from new to full Moon, waning after: March 2025 around its
// quarters, full and new Moon (PyEphem's dates and lit fractions).
TEST(SunAndPhase, says_waxing_before_full_moon_and_waning_after) {
  struct Case {
    double unix_seconds;
    bool waxing;
    double lit_min, lit_max;
  };
  const Case cases[] = {
      {1741276800.0, true, 0.47, 0.53},   // 2025-03-06 16:00, first quarter
      {1741989600.0, false, 0.99, 1.0},   // 2025-03-14 22:00, after the full Moon
      {1742641200.0, false, 0.47, 0.53},  // 2025-03-22 11:00, last quarter
      {1743156000.0, false, 0.0, 0.03},   // 2025-03-28 10:00, a day before new
      {1743422400.0, true, 0.04, 0.09},   // 2025-03-31 12:00, a young crescent
  };
  const StationSite site = make_site(52.5 * deg_to_rad, 13.4 * deg_to_rad, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unix_seconds);
    const EarthOrientation earth(c.unix_seconds, 0.0);
    const SunAndPhase p = sun_and_phase(moon_in_terrestrial_frame(c.unix_seconds, earth),
                                        sun_in_terrestrial_frame(c.unix_seconds, earth), site);
    EXPECT_EQ(p.waxing, c.waxing);
    EXPECT_GE(p.illuminated, c.lit_min);
    EXPECT_LE(p.illuminated, c.lit_max);
  }
}

}  // namespace
}  // namespace moontrack
