// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "live/live_rotator.h"
#include "live/live_settings.h"

namespace moontrack {
namespace {

// QF22 (37.5 S, 145 E) on 2026-12-21: the Moon rises at 06:46 UTC and sets
// at 16:24 UTC.
constexpr double day_start = 1797811200.0;  // 2026-12-21T00:00:00Z

LivePlan plan_for(double min_el_deg) {
  LiveSettings c;
  c.station = GeoPoint{-37.5, 145.0};
  c.min_el_deg = min_el_deg;
  return make_plan(c);
}

TEST(LiveRotatorPass, plans_from_the_rise_to_the_set_when_the_moon_is_down) {
  const LivePlan plan = plan_for(0.0);
  const LiveState before_rise = compute_live_state(day_start + 6 * 3600.0, plan);
  ASSERT_TRUE(before_rise.events.rise && before_rise.events.set);
  double end = 0.0;
  const auto samples = pass_azimuths(before_rise, plan, end);
  ASSERT_FALSE(samples.empty());
  EXPECT_DOUBLE_EQ(end, *before_rise.events.set);
  EXPECT_NEAR(samples.front().time_s, *before_rise.events.rise, 60.0);
  EXPECT_NEAR(samples.back().time_s, *before_rise.events.set, 60.0);
  // Risen north of east, set north of west.
  EXPECT_NEAR(samples.front().az_deg, 60.0, 5.0);
  EXPECT_NEAR(samples.back().az_deg, 302.0, 5.0);
}

TEST(LiveRotatorPass, plans_from_now_in_the_middle_of_a_pass_and_leaves_out_the_low_moon) {
  const LivePlan plan = plan_for(20.0);
  const double noon = day_start + 12 * 3600.0;
  const LiveState up = compute_live_state(noon, plan);
  double end = 0.0;
  const auto samples = pass_azimuths(up, plan, end);
  ASSERT_FALSE(samples.empty());
  EXPECT_DOUBLE_EQ(samples.front().time_s, noon);
  // Above 20 degrees only: the Moon is that low some two hours before its set.
  EXPECT_LT(samples.back().time_s, *up.events.set - 3600.0);
  EXPECT_DOUBLE_EQ(end, *up.events.set);
}

// Each sample carries the Moon's elevation and whether the DX station sees
// it too, as the update at that instant has them: the planner chooses when
// to unwind by them.
TEST(LiveRotatorPass, samples_carry_the_elevation_and_the_mutual_window) {
  LiveSettings c;
  c.station = GeoPoint{-37.5, 145.0};
  c.dx = GeoPoint{20.0, 80.0};  // India: the Moon is up there for part of the pass
  const LivePlan plan = make_plan(c);
  const LiveState before_rise = compute_live_state(day_start + 6 * 3600.0, plan);
  double end = 0.0;
  const auto samples = pass_azimuths(before_rise, plan, end);
  ASSERT_GT(samples.size(), 100u);
  int mutual = 0;
  for (std::size_t i = 0; i < samples.size(); i += 20) {
    const LiveState at = compute_live_state(samples[i].time_s, plan);
    // One Earth orientation serves the whole pass: well under an arcsecond.
    EXPECT_NEAR(samples[i].el_deg, at.here.el_refracted_rad * 180.0 / M_PI, 1e-4) << i;
    EXPECT_EQ(samples[i].mutual, at.up_here && at.up_dx) << i;
    mutual += samples[i].mutual ? 1 : 0;
  }
  EXPECT_GT(mutual, 0);
  EXPECT_LT(mutual, static_cast<int>(samples.size() / 20));
  // Without a DX station nothing is mutual.
  const auto alone = pass_azimuths(before_rise, plan_for(0.0), end);
  EXPECT_TRUE(std::none_of(alone.begin(), alone.end(), [](const auto& s) { return s.mutual; }));
}

TEST(LiveRotatorLines, the_rotator_columns_match_their_names) {
  rotator::TrackerStatus s;
  s.connected = true;
  s.mode = rotator::PointingMode::tracking;
  s.wanted = rotator::AzEl{362.304, 28.1};
  s.command = rotator::AzEl{362.3, 28.1};
  // Sent late in second 59: shown in that second, not in the next minute.
  s.command_time_s = day_start + 11 * 3600.0 + 28 * 60.0 + 59.7;
  s.reading = rotator::AzEl{361.999, 28.0};
  s.commands_sent = 7;
  EXPECT_EQ(rotator_header(),
            ",rot_target_az_deg,rot_target_el_deg,rot_cmd_az_deg,rot_cmd_el_deg,rot_cmd_utc,"
            "rot_az_deg,rot_el_deg,rot_state,rot_commands");
  EXPECT_EQ(rotator_fields(s), ",362.30,28.10,362.30,28.10,2026-12-21T11:28:59Z,362.00,28.00,tracking,7");
  s.connected = false;
  s.wanted.reset();
  s.command.reset();
  s.reading.reset();
  EXPECT_EQ(rotator_fields(s), ",,,,,,,,lost,7");
}

}  // namespace
}  // namespace moontrack
