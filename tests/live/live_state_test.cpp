// SPDX-License-Identifier: GPL-3.0-or-later
// One update against the definitions of what it shows, for fixed instants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ephemeris/ephemeris_constants.h"
#include "live/live_screen.h"
#include "live/live_state.h"
#include "live/record_lines.h"

namespace moontrack {
namespace {

LiveSettings station(double lat, double lon, double freq_mhz) {
  LiveSettings c;
  c.station = GeoPoint{lat, lon};
  c.station_text = "test";
  c.freq_mhz = freq_mhz;
  return c;
}

constexpr double at = 1741987800.0;  // 2025-03-14T21:30:00Z

TEST(LiveState, doppler_delay_and_path_loss_follow_their_definitions) {
  LiveSettings c = station(52.5, 13.4, 10368.0);
  c.dx = GeoPoint{40.5, -75.0};
  const LivePlan plan = make_plan(c);
  const LiveState s = compute_live_state(at, plan);
  const double f = 10368.0e6;
  EXPECT_DOUBLE_EQ(s.doppler_self_hz, -2.0 * f * s.here.range_rate_m_s / 299792458.0);
  EXPECT_DOUBLE_EQ(s.echo_delay_s, 2.0 * s.here.distance_m / 299792458.0);
  EXPECT_NEAR(s.path_loss_change_db, 40.0 * std::log10(s.here.distance_m / 356400e3), 1e-12);
  ASSERT_TRUE(s.dx.has_value());
  EXPECT_NEAR(s.doppler_dx_hz,
              -f * (s.here.range_rate_m_s + s.dx->range_rate_m_s) / 299792458.0, 1e-6);
  // The polarisation offset is the parallactic angles' difference, folded.
  const double raw = (s.here.parallactic_rad - s.dx->parallactic_rad) * rad_to_deg;
  EXPECT_NEAR(std::remainder(raw - s.polarisation_offset_deg, 180.0), 0.0, 1e-9);
  EXPECT_GT(s.polarisation_offset_deg, -90.0);
  EXPECT_LE(s.polarisation_offset_deg, 90.0);
  // The range rate is the derivative of the distance.
  const LiveState later = compute_live_state(at + 1.0, plan);
  const LiveState earlier = compute_live_state(at - 1.0, plan);
  EXPECT_NEAR((later.here.distance_m - earlier.here.distance_m) / 2.0, s.here.range_rate_m_s, 0.01);
}

TEST(LiveState, an_approaching_moon_at_rise_raises_the_echo_and_a_setting_one_lowers_it) {
  for (const auto& [lat, lon] : {std::pair{52.5, 13.4}, std::pair{-33.9, 18.4}, std::pair{0.0, -78.0}}) {
    const LivePlan plan = make_plan(station(lat, lon, 1296.0));
    const LiveState s = compute_live_state(at, plan);
    ASSERT_TRUE(s.events.rise && s.events.set);
    const LiveState rising = compute_live_state(*s.events.rise, plan);
    const LiveState setting = compute_live_state(*s.events.set, plan);
    EXPECT_NEAR(rising.here.el_refracted_rad, 0.0, 1e-5);
    EXPECT_LT(rising.here.range_rate_m_s, 0.0);
    EXPECT_GT(rising.doppler_self_hz, 0.0);
    EXPECT_GT(setting.here.range_rate_m_s, 0.0);
    EXPECT_LT(setting.doppler_self_hz, 0.0);
  }
}

TEST(LiveState, the_mutual_window_opens_when_both_ends_reach_the_minimum_elevation) {
  LiveSettings c = station(52.5, 13.4, 144.0);
  c.dx = GeoPoint{40.5, -75.0};
  c.min_el_deg = 10.0;
  const LivePlan plan = make_plan(c);
  const LiveState s = compute_live_state(at, plan);
  ASSERT_TRUE(s.events.window_open && s.events.window_close);
  const double min_el = 10.0 * deg_to_rad;
  for (const double edge : {*s.events.window_open, *s.events.window_close}) {
    const LiveState e = compute_live_state(edge, plan);
    const double lower = std::min(e.here.el_refracted_rad, e.dx->el_refracted_rad);
    EXPECT_NEAR(lower, min_el, 1e-5);
  }
  const LiveState inside = compute_live_state(
      *s.events.window_open + 60.0, plan);
  EXPECT_TRUE(inside.up_here && inside.up_dx);
}

TEST(LiveState, the_line_has_a_field_for_every_column_with_or_without_a_dx) {
  const auto count = [](const std::string& l) { return std::count(l.begin(), l.end(), ','); };
  LiveSettings c = station(52.5, 13.4, 144.0);
  const LiveState plain = compute_live_state(at, make_plan(c));
  c.dx = GeoPoint{40.5, -75.0};
  const LivePlan with_dx = make_plan(c);
  const LiveState dx = compute_live_state(at, with_dx);
  EXPECT_EQ(count(record_line(plain)), count(record_header()));
  EXPECT_EQ(count(record_line(dx)), count(record_header()));
  EXPECT_EQ(record_line(plain).rfind("2025-03-14T21:30:00Z,", 0), 0u);
  for (const std::string& row : render_screen(dx, with_dx)) {
    EXPECT_EQ(row.size(), static_cast<std::size_t>(screen_width));
  }
}

}  // namespace
}  // namespace moontrack
