// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "rotator/rotator_limits.h"

namespace moontrack::rotator {
namespace {

TEST(RotatorLimits, narrows_the_model_limits_by_the_ranges_asked_for) {
  const RotatorLimits dummy{{-180.0, 450.0}, {0.0, 90.0}};
  const auto both = narrow_limits(dummy, AxisRange{0.0, 450.0}, AxisRange{5.0, 120.0});
  ASSERT_TRUE(both);
  EXPECT_DOUBLE_EQ(both->az.min_deg, 0.0);
  EXPECT_DOUBLE_EQ(both->az.max_deg, 450.0);
  EXPECT_DOUBLE_EQ(both->el.min_deg, 5.0);
  EXPECT_DOUBLE_EQ(both->el.max_deg, 90.0);  // not widened beyond the model

  const auto none = narrow_limits(dummy, std::nullopt, std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_DOUBLE_EQ(none->az.min_deg, -180.0);

  EXPECT_FALSE(narrow_limits(dummy, AxisRange{500.0, 600.0}, std::nullopt));
  EXPECT_FALSE(narrow_limits(dummy, std::nullopt, AxisRange{95.0, 120.0}));
}

TEST(RotatorLimits, represents_an_azimuth_in_the_turn_that_suits) {
  const struct {
    const char* name;
    double az;
    AxisRange range;
    std::optional<double> anchor;
    double want;
  } cases[] = {
      {"plain rotator, plain azimuth", 123.0, {0.0, 360.0}, std::nullopt, 123.0},
      {"south-centred rotator takes the negative turn", 300.0, {-180.0, 180.0}, std::nullopt, -60.0},
      {"without an anchor the plain turn where it is in range", 30.0, {0.0, 450.0}, std::nullopt, 30.0},
      {"near an anchor past north the second turn", 30.0, {0.0, 450.0}, 355.0, 390.0},
      {"near an anchor before north the first turn", 30.0, {0.0, 450.0}, 60.0, 30.0},
      {"an azimuth of any turn is folded", -330.0, {0.0, 450.0}, 400.0, 390.0},
      {"only one turn in range despite the anchor", 100.0, {0.0, 450.0}, 400.0, 100.0},
      {"wide rotator, anchor below zero", 350.0, {-180.0, 540.0}, -20.0, -10.0},
      {"wide rotator, anchor high", 350.0, {-180.0, 540.0}, 500.0, 350.0},
      {"outside a narrow range: the nearer stop", 10.0, {90.0, 270.0}, std::nullopt, 90.0},
      {"outside a narrow range across north: the nearer stop", 350.0, {90.0, 270.0}, 200.0, 270.0},
      {"at the stop exactly", 450.0, {0.0, 450.0}, std::nullopt, 90.0},
      {"at the stop exactly near an anchor", 90.0, {0.0, 450.0}, 440.0, 450.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(represent_azimuth(c.az, c.range, c.anchor), c.want) << c.name;
  }
}

TEST(RotatorLimits, clamps_the_elevation_into_range) {
  EXPECT_DOUBLE_EQ(clamp_elevation(-2.0, {0.0, 90.0}), 0.0);
  EXPECT_DOUBLE_EQ(clamp_elevation(45.0, {0.0, 90.0}), 45.0);
  EXPECT_DOUBLE_EQ(clamp_elevation(88.0, {5.0, 80.0}), 80.0);
}

}  // namespace
}  // namespace moontrack::rotator
