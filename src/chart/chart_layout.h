// SPDX-License-Identifier: GPL-3.0-or-later
// Where things go on the chart's page, in points (1/72 inch): the page is A4
// across (842 x 595), the days are columns from left to right, and the hours
// of UTC run down each column from 00:00 at the top to 24:00 at the bottom.
// Each DX has a lane of its own in every day's column, in the plan's order,
// so that one station's bars stand in one line across the days and can be
// told apart by place as well as by colour when printed in grey.
//
// The plot's frame, from the page's edges:
//   left 58, right 42, top 104;
//   bottom 26 + the legend's height above the page's foot, the legend being
//   16 points a row, 6 entries a row: 4 entries (the home station's two
//   shades, the Sun's days, the time outside the plan), then one a DX (so 1
//   row for up to 2 DX, 2 rows for 3 to 8).
// A day's column is the frame's width over the days; its DX lanes share the
// column less 2 points on each side (less 8% of the column if that is
// smaller). A PNG has 2 pixels a point: 1684 x 1190.
#pragma once

#include <cstddef>
#include <vector>

#include "plan/plan_types.h"

namespace moontrack::chart {

inline constexpr double page_width_pt = 842.0;
inline constexpr double page_height_pt = 595.0;
inline constexpr double png_pixels_per_pt = 2.0;

inline constexpr double frame_left_pt = 58.0;
inline constexpr double frame_right_pt = 42.0;
inline constexpr double frame_top_pt = 104.0;
inline constexpr double frame_bottom_pt = 26.0;  // below the legend
inline constexpr double legend_row_pt = 16.0;
inline constexpr int legend_entries_a_row = 6;
inline constexpr int legend_fixed_entries = 4;
inline constexpr double lane_padding_pt = 2.0;
inline constexpr double seconds_a_day = 86400.0;

struct Rect {
  double x = 0.0;  // left
  double y = 0.0;  // top
  double w = 0.0;
  double h = 0.0;
};

class ChartLayout {
 public:
  // Given: the days the chart spans (at least 1) and the DX stations.
  ChartLayout(std::size_t days, std::size_t dx_count);

  std::size_t days() const { return days_; }
  int legend_rows() const { return legend_rows_; }
  Rect frame() const { return frame_; }
  // The legend's top, below the frame.
  double legend_top() const { return frame_.y + frame_.h + 10.0; }

  // Given: a day's index (0 the first). Returns: its column.
  Rect column(std::size_t day) const;
  // Given: a day and a DX (in the plan's order). Returns: the DX's lane in
  //   that day's column, top to bottom.
  Rect lane(std::size_t day, std::size_t dx) const;
  // Given: seconds after the day's 00:00 UTC, 0..86400.
  // Returns: the height on the page, from the frame's top to its bottom.
  double y_of(double seconds_of_day) const;

 private:
  std::size_t days_;
  std::size_t dx_count_;
  int legend_rows_;
  Rect frame_;
};

// A piece of an interval within one UTC day of the plan.
struct DayPiece {
  std::size_t day = 0;
  double from_s = 0.0;  // seconds after that day's 00:00
  double to_s = 0.0;
};

// Given: the plan's days (each 86400 s from its start_s, in order) and an
//   interval in seconds since 1970.
// Returns: the interval cut at each 00:00 UTC into the days it covers,
//   in time order; what lies outside the days is left out.
std::vector<DayPiece> day_pieces(const std::vector<plan::PlanDay>& days,
                                 const plan::Interval& interval);

}  // namespace moontrack::chart
