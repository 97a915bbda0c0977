// SPDX-License-Identifier: GPL-3.0-or-later
// The refraction models: published values at the standard elevations, a
// bending that falls steadily from the horizon to the zenith with no step
// where the radio model changes formula, and the true-to-apparent step
// that inverts it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/refraction.h"

namespace moontrack {
namespace {

Refraction model(RefractionModel m, double pressure_hpa = 1010.0, double temperature_c = 10.0) {
  Refraction r;
  r.model = m;
  r.pressure_hpa = pressure_hpa;
  r.temperature_c = temperature_c;
  return r;
}

double bending_deg(double apparent_deg, double height_m, const Refraction& r) {
  return refraction_bending(apparent_deg * deg_to_rad, height_m, r) * rad_to_deg;
}

TEST(Refraction, gives_the_published_bending_at_the_standard_elevations) {
  struct Case {
    const char* what;
    Refraction refraction;
    double height_m;
    double apparent_deg;
    double bending_deg;
    double tolerance_deg;
  };
  const Refraction radio = model(RefractionModel::radio);
  const Refraction optical = model(RefractionModel::optical);
  const std::vector<Case> cases = {
      // The radio horizon of the standard atmosphere: 1/1.314 degrees at sea
      // level, less at height (the Recommendation's worked terms).
      {"radio 0 deg, sea level", radio, 0.0, 0.0, 0.76104, 1e-5},
      {"radio 0 deg, 1 km", radio, 1000.0, 0.0, 0.64388, 1e-5},
      {"radio 0 deg, 3 km", radio, 3000.0, 0.0, 0.48014, 1e-5},
      {"radio 5 deg, sea level", radio, 0.0, 5.0, 0.19049, 1e-5},
      {"radio 10 deg, sea level", radio, 0.0, 10.0, 0.094162, 1e-5},
      // Well above the horizon the bending is the surface refractivity
      // times cot(el): 315e-6 rad = 65" at 45 degrees, 0 at the zenith.
      {"radio 45 deg, sea level", radio, 0.0, 45.0, 65.0 / 3600.0, 0.5 / 3600.0},
      {"radio 45 deg, 2 km", radio, 2000.0, 45.0, 65.0 * std::exp(-2.0 / 7.35) / 3600.0,
       0.5 / 3600.0},
      {"radio 90 deg", radio, 0.0, 90.0, 0.0, 1e-9},
      // Visible light: the almanac's 34.5', 9.9', 5.3', 1.0' and 0.
      {"optical 0 deg", optical, 0.0, 0.0, 34.5 / 60.0, 0.1 / 60.0},
      {"optical 5 deg", optical, 0.0, 5.0, 9.9 / 60.0, 0.1 / 60.0},
      {"optical 10 deg", optical, 0.0, 10.0, 5.3 / 60.0, 0.15 / 60.0},
      {"optical 45 deg", optical, 0.0, 45.0, 1.0 / 60.0, 0.05 / 60.0},
      {"optical 90 deg", optical, 0.0, 90.0, 0.0, 1e-9},
      {"optical at any height", optical, 3000.0, 0.0, 34.5 / 60.0, 0.1 / 60.0},
      // Denser air bends more: 1030 hPa at -20 C is 1.1407 times the standard.
      {"optical 0 deg, cold and high pressure", model(RefractionModel::optical, 1030.0, -20.0), 0.0,
       0.0, 34.48 / 60.0 * 1.1407, 0.1 / 60.0},
      {"none", model(RefractionModel::none), 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(bending_deg(c.apparent_deg, c.height_m, c.refraction), c.bending_deg, c.tolerance_deg);
  }
}

TEST(Refraction, falls_steadily_from_the_horizon_to_the_zenith_without_a_step_or_a_kink) {
  struct Case {
    const char* what;
    Refraction refraction;
    double height_m;
  };
  const std::vector<Case> cases = {
      {"radio, sea level", model(RefractionModel::radio), 0.0},
      {"radio, 1500 m", model(RefractionModel::radio), 1500.0},
      {"radio, 3000 m", model(RefractionModel::radio), 3000.0},
      {"radio, 8000 m", model(RefractionModel::radio), 8000.0},
      {"radio, below sea level", model(RefractionModel::radio), -400.0},
      {"optical", model(RefractionModel::optical), 0.0},
      {"optical, thin warm air", model(RefractionModel::optical, 600.0, 35.0), 0.0},
  };
  constexpr double step_deg = 0.001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double previous = bending_deg(0.0, c.height_m, c.refraction);
    double previous_slope = 0.0;
    bool first = true;
    int kinks = 0;
    for (double t = step_deg; t <= 90.0; t += step_deg) {
      const double b = bending_deg(t, c.height_m, c.refraction);
      EXPECT_LE(b, previous) << "at " << t << " deg";
      if (b > previous) break;
      const double slope = (b - previous) / step_deg;
      // The slope changes smoothly: between neighbouring steps by far
      // less than it does anywhere near the horizon.
      if (!first && std::abs(slope - previous_slope) > 1e-3) ++kinks;
      first = false;
      previous = b;
      previous_slope = slope;
    }
    EXPECT_EQ(kinks, 0);
    EXPECT_GE(previous, 0.0);
  }
}

TEST(Refraction, radio_model_joins_its_two_formulas_in_value_and_slope) {
  const Refraction radio = model(RefractionModel::radio);
  for (const double height_m : {0.0, 1000.0, 3000.0}) {
    for (const double join_deg : {10.0, 20.0}) {
      SCOPED_TRACE(testing::Message() << height_m << " m, " << join_deg << " deg");
      constexpr double e = 1e-9;
      const double below = bending_deg(join_deg - e, height_m, radio);
      const double above = bending_deg(join_deg + e, height_m, radio);
      EXPECT_NEAR(below, above, 1e-10);
      // One-sided slopes: the two formulas alone differ in slope by over
      // a tenth at 10 degrees; joined they agree to the curvature's share.
      constexpr double h = 1e-4;
      const double at = bending_deg(join_deg, height_m, radio);
      const double slope_below = (at - bending_deg(join_deg - h, height_m, radio)) / h;
      const double slope_above = (bending_deg(join_deg + h, height_m, radio) - at) / h;
      EXPECT_NEAR(slope_below, slope_above, 0.01 * std::abs(slope_below));
    }
  }
}

TEST(Refraction, apparent_elevation_inverts_the_bending_and_rises_with_the_true_one) {
  for (const RefractionModel m : {RefractionModel::radio, RefractionModel::optical, RefractionModel::none}) {
    for (const double height_m : {0.0, 2500.0}) {
      const Refraction r = model(m);
      SCOPED_TRACE(testing::Message() << static_cast<int>(m) << " at " << height_m << " m");
      double previous = -1e9;
      for (double el_deg = -5.0; el_deg <= 90.0; el_deg += 0.0137) {
        const double el = el_deg * deg_to_rad;
        const double a = refracted_elevation(el, height_m, r);
        EXPECT_NEAR(a - refraction_bending(a, height_m, r), el, 1e-11) << el_deg;
        EXPECT_GT(a, previous) << el_deg;
        previous = a;
      }
      // The horizon: the Moon whose true elevation is minus the horizontal
      // bending stands at apparent elevation 0.
      const double horizon = -refraction_bending(0.0, height_m, r);
      EXPECT_NEAR(refracted_elevation(horizon, height_m, r), 0.0, 1e-11);
    }
  }
}

TEST(Refraction, models_are_named_as_the_options_write_them) {
  EXPECT_EQ(refraction_model_named("radio"), RefractionModel::radio);
  EXPECT_EQ(refraction_model_named("optical"), RefractionModel::optical);
  EXPECT_EQ(refraction_model_named("none"), RefractionModel::none);
  for (const char* other : {"", "Radio", "radio ", "opt", "radio,optical"}) {
    EXPECT_FALSE(refraction_model_named(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace moontrack
