// SPDX-License-Identifier: GPL-3.0-or-later
// The apparent elevation on the screen and in the lines: shown down to a
// degree below the horizon under the chosen refraction, and not at all
// further down, where no refraction formula means anything.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ephemeris/ephemeris_constants.h"
#include "live/live_screen.h"
#include "live/live_state.h"
#include "live/record_lines.h"

namespace moontrack {
namespace {

// The fourth field of a line: the apparent elevation.
std::string refracted_field(const std::string& line) {
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) from = line.find(',', from) + 1;
  return line.substr(from, line.find(',', from) - from);
}

// What the screen's elevation row shows after "refr. ", without the
// padding.
std::string screen_refracted(const LiveState& s, const LivePlan& plan) {
  for (const std::string& row : render_screen(s, plan)) {
    const std::size_t at = row.find("refr. ");
    if (at == std::string::npos) continue;
    std::string shown = row.substr(at + 6);
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
  }
  return "no row";
}

LivePlan plan_for(RefractionModel model) {
  LiveSettings c;
  c.station = GeoPoint{64.0, -21.9};
  c.station_text = "test";
  c.refraction.model = model;
  return make_plan(c);
}

TEST(RefractedElevationShown, down_to_a_degree_below_the_horizon_and_not_beyond) {
  constexpr double start = 1741987800.0;  // 2025-03-14T21:30:00Z
  for (const RefractionModel model : {RefractionModel::radio, RefractionModel::optical, RefractionModel::none}) {
    SCOPED_TRACE(static_cast<int>(model));
    const LivePlan plan = plan_for(model);
    const LiveState now = compute_live_state(start, plan);
    ASSERT_TRUE(now.events.rise.has_value());
    // At the rise the Moon's centre stands at apparent elevation 0.
    const LiveState rising = compute_live_state(*now.events.rise, plan);
    EXPECT_NEAR(std::stod(refracted_field(record_line(rising))), 0.0, 2e-4);
    // Step back from the rise to about 0.9 and about 1.1 degrees below
    // the geometric horizon.
    double shown_at = *now.events.rise, hidden_at = *now.events.rise;
    while (compute_live_state(shown_at, plan).here.el_rad > -0.9 * deg_to_rad) shown_at -= 20.0;
    hidden_at = shown_at;
    while (compute_live_state(hidden_at, plan).here.el_rad > -1.1 * deg_to_rad) hidden_at -= 20.0;
    const LiveState shown = compute_live_state(shown_at, plan);
    const LiveState hidden = compute_live_state(hidden_at, plan);
    const std::string field = refracted_field(record_line(shown));
    ASSERT_FALSE(field.empty());
    EXPECT_GE(std::stod(field), shown.here.el_rad * rad_to_deg - 1e-4);
    EXPECT_EQ(screen_refracted(shown, plan).rfind("-0.", 0), 0u) << screen_refracted(shown, plan);
    EXPECT_EQ(refracted_field(record_line(hidden)), "");
    EXPECT_EQ(screen_refracted(hidden, plan), "-");
  }
}

TEST(RefractedElevationShown, not_for_a_moon_far_below_the_horizon) {
  const LivePlan plan = plan_for(RefractionModel::radio);
  const LiveState s = compute_live_state(1741944600.0, plan);  // 2025-03-14T09:30Z, 21 deg down
  ASSERT_LT(s.here.el_rad, -10.0 * deg_to_rad);
  EXPECT_EQ(refracted_field(record_line(s)), "");
  EXPECT_EQ(screen_refracted(s, plan), "-");
}

}  // namespace
}  // namespace moontrack
