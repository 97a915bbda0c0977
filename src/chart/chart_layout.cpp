// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_layout.h"

#include <algorithm>

namespace moontrack::chart {

// Fixes the page geometry once, from the number of days and DX; columns, lanes and heights are
// then worked out from the stored frame. The legend's rows come first, because the frame's height
// is what they leave: one row gives 595 - 104 - 26 - 16 = 449 points.
ChartLayout::ChartLayout(std::size_t days, std::size_t dx_count)
    : days_(std::max<std::size_t>(days, 1)), dx_count_(dx_count) {
  const std::size_t entries = static_cast<std::size_t>(legend_fixed_entries) + dx_count;
  legend_rows_ = static_cast<int>((entries + legend_entries_a_row - 1) / legend_entries_a_row);
  frame_.x = frame_left_pt;
  frame_.y = frame_top_pt;
  frame_.w = page_width_pt - frame_left_pt - frame_right_pt;
  frame_.h = page_height_pt - frame_top_pt - frame_bottom_pt - legend_row_pt * legend_rows_;
}

Rect ChartLayout::column(std::size_t day) const {
  const double w = frame_.w / static_cast<double>(days_);
  return {frame_.x + w * static_cast<double>(day), frame_.y, w, frame_.h};
}

Rect ChartLayout::lane(std::size_t day, std::size_t dx) const {
  const Rect c = column(day);
  // The 8% takes over in columns narrower than 25 points, where it is less than 2 points.
  const double padding = std::min(lane_padding_pt, 0.08 * c.w);
  // Counting at least one DX keeps the division defined for a plan without any.
  const double w = (c.w - 2.0 * padding) / static_cast<double>(std::max<std::size_t>(dx_count_, 1));
  return {c.x + padding + w * static_cast<double>(dx), c.y, w, c.h};
}

double ChartLayout::y_of(double seconds_of_day) const {
  return frame_.y + frame_.h * std::clamp(seconds_of_day, 0.0, seconds_a_day) / seconds_a_day;
}

std::vector<DayPiece> day_pieces(const std::vector<plan::PlanDay>& days,
                                 const plan::Interval& interval) {
  std::vector<DayPiece> pieces;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const double start = days[i].start_s;
    const double from = std::max(interval.from_s, start);
    const double to = std::min(interval.to_s, start + seconds_a_day);
    // An interval that ends exactly at 00:00 has no length in the next day and leaves no piece
    // there.
    if (to > from) pieces.push_back({i, from - start, to - start});
  }
  return pieces;
}

}  // namespace moontrack::chart
