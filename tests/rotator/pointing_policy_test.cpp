// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rotator/bounded_call.h"
#include "rotator/pointing_policy.h"

namespace moontrack::rotator {
namespace {

// 2026-12-21 06:00:00 UTC, the start of a minute.
constexpr double minute_start = 1797832800.0;

TEST(PointingPolicy, moves_only_in_the_seconds_of_the_windows) {
  const std::vector<MoveWindow> none;
  const std::vector<MoveWindow> last_ten{{50, 59}};
  const std::vector<MoveWindow> across{{55, 4}};
  const std::vector<MoveWindow> first{{0, 0}};
  const std::vector<MoveWindow> halves{{25, 29}, {55, 59}};
  const std::vector<MoveWindow> overlapping{{10, 20}, {15, 25}, {58, 1}};
  // The end of the second minute of each pair (60-second periods).
  const std::vector<MoveWindow> pair{{115, 119, 120}};
  const struct {
    const std::vector<MoveWindow>& windows;
    double second;
    bool want;
  } cases[] = {
      {none, 17.0, true},
      {last_ten, 49.999, false},
      {last_ten, 50.0, true},
      {last_ten, 59.999, true},
      {last_ten, 60.0, false},  // the next minute's second 0
      {across, 57.0, true},
      {across, 60.0 + 4.5, true},
      {across, 60.0 + 5.0, false},
      {across, 30.0, false},
      {first, 0.5, true},
      {first, 1.0, false},
      {halves, 24.999, false},
      {halves, 25.0, true},
      {halves, 29.999, true},
      {halves, 30.0, false},
      {halves, 54.5, false},
      {halves, 55.0, true},
      {halves, 60.0 + 27.0, true},  // every minute
      {halves, 60.0 + 0.0, false},
      {overlapping, 12.0, true},
      {overlapping, 24.0, true},
      {overlapping, 26.0, false},
      {overlapping, 60.0 + 1.5, true},
      {overlapping, 2.0, false},
      {pair, 55.0, false},  // the pair's first minute
      {pair, 60.0 + 54.999, false},
      {pair, 60.0 + 55.0, true},
      {pair, 60.0 + 59.999, true},
      {pair, 120.0 + 57.0, false},
      {pair, 3600.0 - 1.0, true},  // the hour's last pair
  };
  for (const auto& c : cases) {
    std::string windows;
    for (const auto& w : c.windows) {
      windows += std::to_string(w.first_second) + "-" + std::to_string(w.last_second) + " ";
    }
    EXPECT_EQ(in_move_window(minute_start + c.second, c.windows), c.want) << "second " << c.second << " in " << windows;
  }
  // Before 1970 the seconds still count from the start of the minute.
  EXPECT_TRUE(in_move_window(-10.0, last_ten));
  EXPECT_FALSE(in_move_window(-11.0, last_ten));
}

// A controller in whole degrees rounds, halves to even, as the serial
// controllers' command format does ("W%03u" of the rounded figure).
TEST(PointingPolicy, commands_are_alike_at_the_controllers_resolution) {
  const struct {
    AzEl a, b;
    double resolution;
    bool want;
  } cases[] = {
      {{120.4, 30.0}, {119.6, 30.2}, 1.0, true},    // both W120 030
      {{120.4, 30.0}, {120.6, 30.0}, 1.0, false},   // W120 against W121
      {{120.0, 30.4}, {120.0, 30.6}, 1.0, false},   // the elevation alone
      {{120.5, 30.0}, {119.5, 30.0}, 1.0, true},    // halves to even: W120 both
      {{121.5, 30.0}, {122.4, 30.0}, 1.0, true},    // 122 both
      {{120.04, 30.0}, {119.96, 30.0}, 0.1, true},  // tenths
      {{120.06, 30.0}, {120.04, 30.0}, 0.1, false},
      {{120.4, 30.0}, {120.4, 30.0}, 0.0, true},    // no known resolution: only the same numbers
      {{120.4, 30.0}, {120.41, 30.0}, 0.0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_at_resolution(c.a, c.b, c.resolution), c.want)
        << c.a.az_deg << "," << c.a.el_deg << " and " << c.b.az_deg << "," << c.b.el_deg << " at " << c.resolution;
  }
}

TEST(PointingPolicy, a_reading_shows_the_controllers_resolution) {
  const struct {
    AzEl reading;
    double want;
  } cases[] = {
      {{123.0, 45.0}, 1.0}, {{-90.0, 0.0}, 1.0},  {{123.1, 45.0}, 0.1}, {{123.0, 45.7}, 0.1},
      {{0.3, 0.1}, 0.1},    {{12.34, 5.0}, 0.01}, {{12.345, 5.0}, 0.0}, {{101.234567, 5.1}, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(reading_resolution_deg(c.reading), c.want) << c.reading.az_deg << "," << c.reading.el_deg;
  }
}

struct Case {
  const char* name;
  AzEl moon;
  std::optional<AzEl> last;
  double second;  // of the minute
  PointingMode want_mode;
  std::optional<AzEl> want;
  bool want_send;
  bool want_limited;
};

TEST(PointingPolicy, decides_where_to_point_and_whether_to_send) {
  PointingSettings settings;
  settings.offset = {1.0, -0.5};
  settings.step_deg = 1.0;
  settings.move_windows = {MoveWindow{50, 59}};
  settings.min_el_deg = 5.0;
  const RotatorLimits limits{{0.0, 450.0}, {0.0, 80.0}};
  const Case cases[] = {
      {"first command in the window", {120.0, 30.0}, std::nullopt, 52.0, PointingMode::tracking,
       AzEl{121.0, 29.5}, true, false},
      {"first command waits for the window", {120.0, 30.0}, std::nullopt, 10.0, PointingMode::tracking,
       AzEl{121.0, 29.5}, false, false},
      {"within the step: nothing sent", {120.8, 30.0}, AzEl{121.0, 29.5}, 52.0, PointingMode::tracking,
       AzEl{121.8, 29.5}, false, false},
      {"exactly the step: nothing sent", {121.0, 30.0}, AzEl{121.0, 29.5}, 52.0, PointingMode::tracking,
       AzEl{122.0, 29.5}, false, false},
      {"azimuth past the step", {121.1, 30.0}, AzEl{121.0, 29.5}, 52.0, PointingMode::tracking,
       AzEl{122.1, 29.5}, true, false},
      {"elevation past the step", {120.0, 31.1}, AzEl{121.0, 29.5}, 52.0, PointingMode::tracking,
       AzEl{121.0, 30.6}, true, false},
      {"past the step outside the window", {125.0, 30.0}, AzEl{121.0, 29.5}, 49.0, PointingMode::tracking,
       AzEl{126.0, 29.5}, false, false},
      {"above the elevation limit: held at the limit", {180.0, 85.0}, AzEl{181.0, 78.0}, 55.0,
       PointingMode::tracking, AzEl{181.0, 80.0}, true, true},
      {"continuing past north on the second turn", {2.0, 20.0}, AzEl{359.5, 19.5}, 55.0,
       PointingMode::tracking, AzEl{363.0, 19.5}, true, false},
      {"below the minimum elevation: hold", {250.0, 4.0}, AzEl{250.0, 5.0}, 55.0, PointingMode::holding,
       std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    const auto d = decide_pointing(settings, limits, WrapPlan{}, minute_start + c.second, c.moon, c.last, c.last);
    EXPECT_EQ(d.mode, c.want_mode) << c.name;
    ASSERT_EQ(d.wanted.has_value(), c.want.has_value()) << c.name;
    if (c.want) {
      EXPECT_NEAR(d.wanted->az_deg, c.want->az_deg, 1e-9) << c.name;
      EXPECT_NEAR(d.wanted->el_deg, c.want->el_deg, 1e-9) << c.name;
    }
    EXPECT_EQ(d.send, c.want_send) << c.name;
    EXPECT_EQ(d.limited, c.want_limited) << c.name;
  }
}

TEST(PointingPolicy, parks_below_the_minimum_elevation_once) {
  PointingSettings settings;
  settings.park = AzEl{180.0, 0.0};
  const RotatorLimits limits{{-180.0, 450.0}, {5.0, 90.0}};
  const AzEl set_moon{300.0, -1.0};
  const auto first = decide_pointing(settings, limits, WrapPlan{}, minute_start, set_moon, AzEl{300.0, 6.0}, std::nullopt);
  EXPECT_EQ(first.mode, PointingMode::parking);
  ASSERT_TRUE(first.wanted);
  EXPECT_DOUBLE_EQ(first.wanted->az_deg, 180.0);
  EXPECT_DOUBLE_EQ(first.wanted->el_deg, 5.0);  // the park elevation is below the limit
  EXPECT_TRUE(first.limited);
  EXPECT_TRUE(first.send);
  const auto again = decide_pointing(settings, limits, WrapPlan{}, minute_start + 1.0, set_moon, first.wanted,
                                     std::nullopt);
  EXPECT_FALSE(again.send);
}

TEST(PointingPolicy, follows_the_plan_rather_than_the_nearest_turn) {
  // The pass from 300 through north to 60 is planned on the turn 300..420 of
  // a 0..450 rotator. At its start, a rotator resting at 10 would take 300
  // as -60, which is outside; the nearest turn to 10 in range is 300, but at
  // 20 past north the plan says 380, not 20.
  std::vector<AzimuthSample> samples;
  for (int m = 0; m <= 120; ++m) samples.push_back({minute_start + 60.0 * m, std::fmod(300.0 + m, 360.0)});
  const RotatorLimits limits{{0.0, 450.0}, {0.0, 90.0}};
  const WrapPlan plan = plan_pass(samples, limits.az, 10.0);
  ASSERT_TRUE(plan.fits);
  const PointingSettings settings;
  const auto past_north = decide_pointing(settings, limits, plan, minute_start + 80 * 60.0, {20.0, 30.0},
                                          std::nullopt, AzEl{10.0, 0.0});
  ASSERT_TRUE(past_north.wanted);
  EXPECT_DOUBLE_EQ(past_north.wanted->az_deg, 380.0);
  // Outside the planned pass the reading decides.
  const auto after = decide_pointing(settings, limits, plan, minute_start + 200 * 60.0, {20.0, 30.0},
                                     std::nullopt, AzEl{10.0, 0.0});
  EXPECT_DOUBLE_EQ(after.wanted->az_deg, 20.0);
}

// Before the rise the rotator goes to where the Moon will rise, on the turn
// the plan chose, at the minimum elevation; before it must set out, and
// without a plan ahead, it holds or parks as before.
TEST(PointingPolicy, goes_to_the_rise_before_the_moon_rises) {
  // Rises at azimuth 60 an hour on, westward across north: planned on the
  // upper turn of a 0..450 rotator, from 420.
  const double rise = minute_start + 3600.0;
  std::vector<AzimuthSample> samples;
  for (int m = 0; m <= 120; ++m) samples.push_back({rise + 60.0 * m, std::fmod(420.0 - m, 360.0), 0.5 * m});
  const RotatorLimits limits{{0.0, 450.0}, {2.0, 90.0}};
  const WrapPlan plan = plan_pass(samples, limits.az, std::nullopt);
  ASSERT_TRUE(plan.fits);
  const AzEl below{58.0, -2.0};
  const struct {
    const char* name;
    std::optional<AzEl> park;
    double min_el;
    double time_s;
    std::optional<double> from_s;
    PointingMode want_mode;
    std::optional<AzEl> want;
    bool want_limited;
  } cases[] = {
      {"not yet: holds", std::nullopt, 0.0, rise - 600.0, rise - 300.0, PointingMode::holding, std::nullopt, false},
      {"not yet: parks", AzEl{180.0, 10.0}, 0.0, rise - 600.0, rise - 300.0, PointingMode::parking,
       AzEl{180.0, 10.0}, false},
      {"no time given: parks", AzEl{180.0, 10.0}, 0.0, rise - 60.0, std::nullopt, PointingMode::parking,
       AzEl{180.0, 10.0}, false},
      {"time to go: the rise on the upper turn, the lowest elevation allowed", AzEl{180.0, 10.0}, 0.0,
       rise - 300.0, rise - 300.0, PointingMode::positioning, AzEl{420.0, 2.0}, true},
      {"time to go: at the minimum elevation", std::nullopt, 5.0, rise - 10.0, rise - 300.0,
       PointingMode::positioning, AzEl{420.0, 5.0}, false},
      {"no pass ahead in the plan: parks", AzEl{180.0, 10.0}, 0.0, rise + 3.0 * 3600.0, rise - 300.0,
       PointingMode::parking, AzEl{180.0, 10.0}, false},
  };
  for (const auto& c : cases) {
    PointingSettings settings;
    settings.park = c.park;
    settings.min_el_deg = c.min_el;
    const AzEl moon{below.az_deg, c.min_el - 2.0};
    const auto d = decide_pointing(settings, limits, plan, c.time_s, moon, std::nullopt, AzEl{180.0, 10.0}, c.from_s);
    EXPECT_EQ(d.mode, c.want_mode) << c.name;
    ASSERT_EQ(d.wanted.has_value(), c.want.has_value()) << c.name;
    if (c.want) {
      EXPECT_DOUBLE_EQ(d.wanted->az_deg, c.want->az_deg) << c.name;
      EXPECT_DOUBLE_EQ(d.wanted->el_deg, c.want->el_deg) << c.name;
      EXPECT_TRUE(d.send) << c.name;
    }
    EXPECT_EQ(d.limited, c.want_limited) << c.name;
  }
}

// Limits that are not numbers (min_az=nan given to the model, had it not
// been refused at the open) or not finite never give a command, tracking or
// parking; the decision returns at once.
TEST(PointingPolicy, limits_that_are_no_numbers_never_send) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  PointingSettings settings;
  settings.park = AzEl{180.0, 0.0};
  settings.min_el_deg = 5.0;
  const struct {
    const char* name;
    RotatorLimits limits;
    AzEl moon;
  } cases[] = {
      {"tracking, minimum azimuth no number", {{nan, 450.0}, {0.0, 90.0}}, {120.0, 30.0}},
      {"tracking, infinite azimuth range", {{-inf, inf}, {0.0, 90.0}}, {120.0, 30.0}},
      {"tracking, elevation no number", {{0.0, 450.0}, {nan, nan}}, {120.0, 30.0}},
      {"parking, azimuth no number", {{nan, nan}, {0.0, 90.0}}, {120.0, 1.0}},
      {"parking, elevation no number", {{0.0, 450.0}, {0.0, nan}}, {120.0, 1.0}},
  };
  for (const auto& c : cases) {
    PointingDecision d;
    ASSERT_TRUE(test::returns_within(std::chrono::milliseconds(2000), [&] {
      d = decide_pointing(settings, c.limits, WrapPlan{}, minute_start, c.moon, std::nullopt, AzEl{100.0, 10.0});
    })) << c.name;
    EXPECT_FALSE(d.send) << c.name;
    EXPECT_FALSE(d.wanted) << c.name;
    EXPECT_TRUE(d.limited) << c.name;
  }
}

}  // namespace
}  // namespace moontrack::rotator
