// SPDX-License-Identifier: GPL-3.0-or-later
// The horizon profile read off at an azimuth: straight lines between the
// points, the last joined to the first through north, and the profiles with
// nothing or one point in them.
#include <gtest/gtest.h>

#include <vector>

#include "plan/horizon_profile.h"

namespace moontrack::plan {
namespace {

struct Case {
  const char* what;
  double az_deg;
  double el_deg;
};

void check(const HorizonProfile& profile, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_NEAR(horizon_elevation_deg(profile, c.az_deg), c.el_deg, 1e-9)
        << c.what << " (azimuth " << c.az_deg << ")";
  }
}

TEST(HorizonProfile, interpolates_between_points_and_round_through_north) {
  // A hill in the east, a lower one in the west; nothing given at north.
  const HorizonProfile profile = {{30.0, 2.0}, {90.0, 8.0}, {180.0, 2.0}, {330.0, 4.0}};
  check(profile, {
                     {"on a point", 90.0, 8.0},
                     {"a third of the way up the first segment", 50.0, 4.0},
                     {"halfway down the second", 135.0, 5.0},
                     {"on the last point", 330.0, 4.0},
                     {"past the last point, toward north", 345.0, 3.5},
                     {"at north, between the last and the first", 0.0, 3.0},
                     {"past north, before the first point", 15.0, 2.5},
                     {"a full turn further", 375.0, 2.5},
                     {"a negative azimuth", -15.0, 3.5},
                 });
}

TEST(HorizonProfile, one_point_holds_all_round_and_none_obstructs_nothing) {
  check({{123.0, 3.5}},
        {{"its own azimuth", 123.0, 3.5}, {"opposite", 303.0, 3.5}, {"north", 0.0, 3.5}});
  check({}, {{"north", 0.0, -90.0}, {"south", 180.0, -90.0}});
}

TEST(HorizonProfile, a_step_where_two_points_share_an_azimuth) {
  // A wall from 100 to 200 degrees.
  const HorizonProfile wall = {{100.0, 0.0}, {100.0, 20.0}, {200.0, 20.0}, {200.0, 0.0}};
  check(wall, {{"just before the wall", 99.999, 0.0},
               {"at its near edge", 100.0, 20.0},
               {"on it", 150.0, 20.0},
               {"at its far edge, the later point", 200.0, 0.0},
               {"behind it, round through north", 10.0, 0.0}});
  EXPECT_DOUBLE_EQ(horizon_steepest_slope(wall), 90.0);
  EXPECT_DOUBLE_EQ(horizon_highest_deg(wall), 20.0);
}

TEST(HorizonProfile, steepest_slope_counts_the_segment_through_north) {
  // 10 degrees of elevation over the 20 degrees from 350 through north to 10.
  const HorizonProfile profile = {{10.0, 10.0}, {180.0, 5.0}, {350.0, 0.0}};
  EXPECT_DOUBLE_EQ(horizon_steepest_slope(profile), 0.5);
  EXPECT_DOUBLE_EQ(horizon_steepest_slope({{10.0, 10.0}}), 0.0);
  EXPECT_DOUBLE_EQ(horizon_highest_deg({}), -90.0);
}

}  // namespace
}  // namespace moontrack::plan
