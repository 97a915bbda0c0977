// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "rotator/slew_speed.h"

namespace moontrack::rotator {
namespace {

TEST(SlewSpeed, measures_each_axis_from_readings_in_the_rotators_time) {
  struct Reading {
    double t;
    AzEl at;
  };
  const struct {
    const char* name;
    std::vector<Reading> readings;
    double want_az, want_el;
  } cases[] = {
      {"nothing read: the slow defaults", {}, default_az_speed_deg_s, default_el_speed_deg_s},
      // Whole degrees every half second, 4 and 2 degrees a second.
      {"both axes turning",
       {{0.0, {100, 10}}, {0.5, {102, 11}}, {1.0, {104, 12}}, {1.5, {106, 13}}, {2.0, {108, 14}},
        {2.5, {110, 15}}, {3.0, {112, 16}}},
       4.0, 2.0},
      {"turning down and back through the azimuths",
       {{0.0, {300, 40}}, {1.0, {294, 40}}, {2.0, {288, 40}}},
       6.0, default_el_speed_deg_s},
      // Tracking the Moon: a degree now and then is never a measurement.
      {"creeping", {{0.0, {100, 10}}, {8.0, {101, 10}}, {16.0, {103, 11}}, {24.0, {104, 11}}, {32.0, {106, 12}}},
       default_az_speed_deg_s, default_el_speed_deg_s},
      // A span in which it stopped looks slower: the fastest stands.
      {"arrived mid-span",
       {{0.0, {0, 0}}, {1.0, {10, 0}}, {2.0, {20, 0}}, {3.0, {25, 0}}, {9.0, {25, 0}}, {10.0, {31, 0}}},
       10.0, default_el_speed_deg_s},
      // Readings further apart than the longest span say nothing.
      {"a long gap", {{0.0, {0, 0}}, {60.0, {90, 45}}}, default_az_speed_deg_s, default_el_speed_deg_s},
  };
  for (const auto& c : cases) {
    SlewSpeed speed;
    for (const auto& r : c.readings) speed.observe(r.t, r.at);
    EXPECT_DOUBLE_EQ(speed.az_deg_s(), c.want_az) << c.name;
    EXPECT_DOUBLE_EQ(speed.el_deg_s(), c.want_el) << c.name;
  }
}

TEST(SlewSpeed, the_slower_axis_decides_the_time_with_a_margin) {
  SlewSpeed speed;  // 1 and 0.5 degrees a second
  // 100 degrees of azimuth take 100 s, 20 of elevation 40 s: 1.25 * 100 + 10.
  EXPECT_DOUBLE_EQ(speed.seconds_between({0, 0}, {100, 20}), 135.0);
  EXPECT_DOUBLE_EQ(speed.seconds_between({100, 60}, {90, 0}), 1.25 * 120.0 + 10.0);
  EXPECT_DOUBLE_EQ(speed.seconds_between({5, 5}, {5, 5}), 10.0);
}

}  // namespace
}  // namespace moontrack::rotator
