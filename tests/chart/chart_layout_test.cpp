// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's geometry against figures worked by hand from the margins the
// layout documents, and the cutting of intervals at 00:00 UTC.
#include <gtest/gtest.h>

#include "chart/chart_layout.h"

namespace moontrack::chart {
namespace {

struct LayoutCase {
  std::size_t days, dx;
  int legend_rows;
  double frame_h;   // 595 - 104 - 26 - 16 a legend row
  double column_w;  // 742 / days
  std::size_t day, k;
  double lane_x, lane_w;
};

TEST(ChartLayout, places_columns_and_lanes_by_the_documented_margins) {
  const LayoutCase cases[] = {
      // 4 days, 3 DX: columns of 185.5, lanes of (185.5 - 4) / 3 = 60.5.
      {4, 3, 2, 433.0, 185.5, 1, 2, 58.0 + 185.5 + 2.0 + 2 * 60.5, 60.5},
      // 4 DX and the 4 fixed entries: two legend rows.
      {7, 4, 2, 433.0, 106.0, 6, 0, 58.0 + 6 * 106.0 + 2.0, (106.0 - 4.0) / 4},
      // No DX: one lane over the column.
      {1, 0, 1, 449.0, 742.0, 0, 0, 60.0, 738.0},
      // 30 days, 50 DX: 9 legend rows (54 entries), padding 8% of a column of 24.73.
      {30, 50, 9, 321.0, 742.0 / 30, 29, 49,
       58.0 + 29 * (742.0 / 30) + 0.08 * (742.0 / 30) + 49 * (0.84 * 742.0 / 30 / 50),
       0.84 * 742.0 / 30 / 50},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " days, " << c.dx << " DX");
    const ChartLayout layout(c.days, c.dx);
    EXPECT_EQ(layout.legend_rows(), c.legend_rows);
    const Rect f = layout.frame();
    EXPECT_DOUBLE_EQ(f.x, 58.0);
    EXPECT_DOUBLE_EQ(f.y, 104.0);
    EXPECT_DOUBLE_EQ(f.w, 742.0);
    EXPECT_DOUBLE_EQ(f.h, c.frame_h);
    EXPECT_DOUBLE_EQ(layout.column(c.day).w, c.column_w);
    EXPECT_DOUBLE_EQ(layout.column(c.day).x, 58.0 + c.column_w * static_cast<double>(c.day));
    const Rect lane = layout.lane(c.day, c.k);
    EXPECT_NEAR(lane.x, c.lane_x, 1e-9);
    EXPECT_NEAR(lane.w, c.lane_w, 1e-9);
    // The last lane ends where the column's padding begins: nothing spills
    // into the next day, however many DX.
    const Rect last = layout.lane(c.day, c.dx == 0 ? 0 : c.dx - 1);
    const Rect column = layout.column(c.day);
    EXPECT_LE(last.x + last.w, column.x + column.w + 1e-9);
    EXPECT_GT(last.x + last.w, column.x + column.w - 2.0 - 1e-9);
  }
}

TEST(ChartLayout, maps_the_hours_of_utc_down_the_frame_and_clamps_outside_a_day) {
  const ChartLayout layout(4, 3);  // frame from 104 to 537
  EXPECT_DOUBLE_EQ(layout.y_of(0.0), 104.0);
  EXPECT_DOUBLE_EQ(layout.y_of(21600.0), 104.0 + 433.0 / 4);
  EXPECT_DOUBLE_EQ(layout.y_of(43200.0), 320.5);
  EXPECT_DOUBLE_EQ(layout.y_of(86400.0), 537.0);
  EXPECT_DOUBLE_EQ(layout.y_of(-10.0), 104.0);
  EXPECT_DOUBLE_EQ(layout.y_of(90000.0), 537.0);
}

struct PieceCase {
  const char* what;
  double from_h, to_h;  // hours after day 0's 00:00
  std::vector<DayPiece> want;  // seconds after each day's 00:00
};

TEST(ChartLayout, cuts_intervals_at_each_midnight_and_leaves_out_what_is_outside_the_days) {
  std::vector<plan::PlanDay> days(3);
  for (std::size_t d = 0; d < days.size(); ++d) days[d].start_s = 1e9 + 86400.0 * static_cast<double>(d);
  const double h = 3600.0;
  const PieceCase cases[] = {
      {"within a day", 8, 11, {{0, 8 * h, 11 * h}}},
      {"across one midnight", 22, 26.5, {{0, 22 * h, 24 * h}, {1, 0, 2.5 * h}}},
      {"across two midnights", 20, 52, {{0, 20 * h, 24 * h}, {1, 0, 24 * h}, {2, 0, 4 * h}}},
      {"ending at midnight", 20, 24, {{0, 20 * h, 24 * h}}},
      {"starting at midnight", 24, 25, {{1, 0, 1 * h}}},
      {"begun before the first day", -3, 2, {{0, 0, 2 * h}}},
      {"running past the last day", 70, 80, {{2, 22 * h, 24 * h}}},
      {"wholly after the days", 75, 80, {}},
      {"empty", 5, 5, {}},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<DayPiece> got = day_pieces(days, {1e9 + c.from_h * h, 1e9 + c.to_h * h});
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].day, c.want[i].day);
      EXPECT_NEAR(got[i].from_s, c.want[i].from_s, 1e-6);
      EXPECT_NEAR(got[i].to_s, c.want[i].to_s, 1e-6);
    }
  }
}

}  // namespace
}  // namespace moontrack::chart
