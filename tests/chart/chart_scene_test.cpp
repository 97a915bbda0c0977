// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's shapes for the sample plan: where each DX's bars stand (by
// the margins chart_layout.h documents, worked here by hand), the Sun's
// days, the call signs on the bars and in the legend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_scene.h"
#include "chart/sample_plan.h"

namespace moontrack::chart {
namespace {

using fixture::at;
using fixture::sample_plan;

// The sample's page: 4 columns of 185.5 points from x = 58, the frame from
// y = 104 to 537 (two legend rows), 3 lanes of 60.5 a column after 2 points
// of padding, bars inset by 12% of a lane.
constexpr double column_w = 185.5;
constexpr double lane_w = 60.5;
constexpr double inset = 0.12 * lane_w;
double bar_left(int day, int k) { return 58.0 + column_w * day + 2.0 + lane_w * k + inset; }
double y_at(double hours) { return 104.0 + 433.0 * hours / 24.0; }

std::vector<Box> bars_of(const Scene& scene, int k) {
  std::vector<Box> bars;
  for (const Shape& shape : scene.shapes) {
    if (const Box* box = std::get_if<Box>(&shape); box && box->dx == k) bars.push_back(*box);
  }
  return bars;
}

std::vector<Label> labels_reading(const Scene& scene, const std::string& text) {
  std::vector<Label> found;
  for (const Label& label : scene.labels) {
    if (label.text == text) found.push_back(label);
  }
  return found;
}

struct BarCase {
  int dx, day;
  double from_h, to_h;  // hours of UTC of that day
};

TEST(ChartScene, draws_each_window_in_its_dx_lane_cut_at_midnight_and_at_the_span) {
  const Scene scene = plan_scene(sample_plan());
  EXPECT_DOUBLE_EQ(scene.width, 842.0);
  EXPECT_DOUBLE_EQ(scene.height, 595.0);
  const BarCase cases[] = {
      {0, 0, 8.0, 11.0},
      {0, 1, 22.0, 24.0},  // across 00:00: the evening in day 1 ...
      {0, 2, 0.0, 2.5},    // ... the morning in day 2
      {1, 0, 6.0, 7.5},    // open at the plan's start
      {1, 3, 4.0, 6.0},    // open at its end
      {2, 2, 12.0, 13.0},
  };
  for (int k = 0; k < 3; ++k) {
    std::vector<Box> bars = bars_of(scene, k);
    std::vector<BarCase> want;
    for (const BarCase& c : cases) {
      if (c.dx == k) want.push_back(c);
    }
    ASSERT_EQ(bars.size(), want.size()) << "DX " << k;
    for (std::size_t i = 0; i < bars.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "DX " << k << " bar " << i);
      EXPECT_NEAR(bars[i].x, bar_left(want[i].day, k), 1e-9);
      EXPECT_NEAR(bars[i].w, lane_w - 2 * inset, 1e-9);
      EXPECT_NEAR(bars[i].y, y_at(want[i].from_h), 1e-9);
      EXPECT_NEAR(bars[i].y + bars[i].h, y_at(want[i].to_h), 1e-9);
      EXPECT_EQ(bars[i].fill, dx_colour(static_cast<std::size_t>(k)));
    }
  }
}

TEST(ChartScene, marks_the_days_with_the_sun_near_the_moon_above_their_columns) {
  const Scene scene = plan_scene(sample_plan());
  std::vector<double> marked;
  for (const Shape& shape : scene.shapes) {
    const Box* box = std::get_if<Box>(&shape);
    // The strip over a column, between the dates and the frame.
    if (box && box->y > 90.0 && box->y + box->h <= 104.0 && box->w == column_w) marked.push_back(box->x);
  }
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_DOUBLE_EQ(marked[0], 58.0 + 2 * column_w);
}

TEST(ChartScene, names_each_dx_on_its_bars_and_in_the_legend_in_printable_text) {
  plan::Plan plan = sample_plan();
  plan.dx[2].station.call = "JA1\xff\x07ZZ";  // bytes that are no text
  const Scene scene = plan_scene(plan);

  // DL1AA: along each of its three bars (turned, inside the bar), and once
  // upright in the legend.
  std::vector<Label> on_bars, in_legend;
  for (const Label& label : labels_reading(scene, "DL1AA")) (label.turned ? on_bars : in_legend).push_back(label);
  EXPECT_EQ(in_legend.size(), 1u);
  EXPECT_GT(in_legend.at(0).y, 537.0);
  ASSERT_EQ(on_bars.size(), 3u);
  EXPECT_NEAR(on_bars[0].y, 0.5 * (y_at(8.0) + y_at(11.0)), 1e-9);
  EXPECT_GT(on_bars[0].x, bar_left(0, 0));
  EXPECT_LT(on_bars[0].x, bar_left(0, 0) + lane_w - 2 * inset);
  EXPECT_NEAR(on_bars[0].room, y_at(11.0) - y_at(8.0) - 8.0, 1e-9);

  EXPECT_EQ(labels_reading(scene, "JA1??ZZ").size(), 2u);
  EXPECT_TRUE(labels_reading(scene, plan.dx[2].station.call).empty());
}

TEST(ChartScene, leaves_the_call_off_bars_too_narrow_to_hold_it) {
  plan::Plan plan = sample_plan();
  for (int d = 4; d < 30; ++d) {
    plan::PlanDay day;
    day.start_s = at(d, 0.0);
    plan.days.push_back(day);
  }
  plan.request.days = 29;
  const Scene scene = plan_scene(plan);  // 30 columns of 24.7: lanes of about 7
  int turned = 0;
  for (const Label& label : labels_reading(scene, "DL1AA")) turned += label.turned ? 1 : 0;
  EXPECT_EQ(turned, 0);
  EXPECT_EQ(bars_of(scene, 0).size(), 3u);
}

TEST(ChartScene, titles_the_chart_with_the_home_station_and_the_span) {
  const auto has_text = [](const Scene& scene, const std::string& words) {
    for (const Label& label : scene.labels) {
      if (label.text.find(words) != std::string::npos) return true;
    }
    return false;
  };
  plan::Plan plan = sample_plan();
  const Scene scene = plan_scene(plan);
  EXPECT_TRUE(has_text(scene, "Moon windows of PA3XYZ with 3 DX stations"));
  EXPECT_TRUE(has_text(scene, "2026-12-21 06:00 to 2026-12-24 06:00 UTC (3 days)"));
  EXPECT_TRUE(has_text(scene, "PA3XYZ at 52.37\u00b0N 4.90\u00b0E, Moon above 10\u00b0"));
  EXPECT_TRUE(has_text(scene, "December 2026"));

  plan.dx.clear();
  plan.request.home.call.clear();
  EXPECT_TRUE(has_text(plan_scene(plan), "The Moon at the home station"));
}

}  // namespace
}  // namespace moontrack::chart
