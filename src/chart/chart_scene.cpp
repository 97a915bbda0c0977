// SPDX-License-Identifier: GPL-3.0-or-later
// The plot of the chart: the day columns with the home station's Moon, the
// span outside the plan, the hour lines and the DX bars. The words around
// it (title, axes, legend) are in chart_furniture.cpp.
#include "chart/chart_scene.h"

#include <algorithm>
#include <cmath>

#include "base/fault.h"
#include "chart/chart_furniture.h"
#include "chart/chart_layout.h"
#include "chart/chart_palette.h"

namespace moontrack::chart {
namespace {

// The plan's days, or, for a plan that lists none, the UTC days its request
// covers.
std::vector<plan::PlanDay> chart_days(const plan::Plan& plan) {
  // The result is never empty on either path; hatch_outside_span relies on that when it takes
  // front() and back().
  if (!plan.days.empty()) return plan.days;
  std::vector<plan::PlanDay> days;
  // Going back to 00:00 can add a column: one day from 12:00 touches two UTC days and gives two.
  const double first = seconds_a_day * std::floor(plan.request.from_s / seconds_a_day);
  // Counting at least one day puts end after first, so the loop below adds a day even for a
  // request of 0 days.
  const double end = plan.request.from_s + seconds_a_day * std::max(plan.request.days, 1);
  for (double start = first; start < end; start += seconds_a_day) {
    plan::PlanDay day;
    day.start_s = start;
    days.push_back(day);
  }
  return days;
}

// Each interval becomes one box a day it touches, as wide as the column. The line width of 0
// leaves out the outline, so pieces on neighbouring days join without a seam line.
void shade(Scene& scene, const ChartLayout& layout, const std::vector<plan::PlanDay>& days,
           const std::vector<plan::Interval>& intervals, Colour colour) {
  for (const plan::Interval& interval : intervals) {
    for (const DayPiece& piece : day_pieces(days, interval)) {
      const Rect c = layout.column(piece.day);
      const double top = layout.y_of(piece.from_s);
      scene.shapes.push_back(Box{c.x, top, c.w, layout.y_of(piece.to_s) - top, colour, Fill::flat, {}, 0.0, -1});
    }
  }
}

void hatch_outside_span(Scene& scene, const ChartLayout& layout, const plan::Plan& plan,
                        const std::vector<plan::PlanDay>& days) {
  const double from = plan.request.from_s;
  const double end = from + seconds_a_day * plan.request.days;
  // From the first column's 00:00 to the start of the request, and from its end to the last
  // column's 24:00. One day from 12:00 hatches the upper half of the first column and the lower
  // half of the second; a request that starts at 00:00 gives empty intervals, which day_pieces
  // drops.
  const plan::Interval outside[] = {{days.front().start_s, from},
                                    {end, days.back().start_s + seconds_a_day}};
  for (const plan::Interval& interval : outside) {
    for (const DayPiece& piece : day_pieces(days, interval)) {
      const Rect c = layout.column(piece.day);
      const double top = layout.y_of(piece.from_s);
      scene.shapes.push_back(Box{c.x, top, c.w, layout.y_of(piece.to_s) - top, palette::white,
                                 Fill::hatched, palette::outside_hatch});
    }
  }
}

void hour_lines(Scene& scene, const ChartLayout& layout) {
  const Rect f = layout.frame();
  // Hours 0 and 24 are left out because they fall on the frame's own edges. Hours 6, 12 and 18 get
  // the darker, thicker line.
  for (int hour = 1; hour < 24; ++hour) {
    const double y = layout.y_of(3600.0 * hour);
    const bool sixth = hour % 6 == 0;
    scene.shapes.push_back(Line{f.x, y, f.x + f.w, y,
                                sixth ? palette::six_hour_line : palette::hour_line,
                                sixth ? 0.6 : 0.3});
  }
}

void dx_bars(Scene& scene, const ChartLayout& layout, const plan::Plan& plan,
             const std::vector<plan::PlanDay>& days) {
  for (std::size_t k = 0; k < plan.dx.size(); ++k) {
    const Colour colour = dx_colour(k);
    const std::string call = shown(plan.dx[k].station.call);
    for (const plan::Window& window : plan.dx[k].windows) {
      for (const DayPiece& piece : day_pieces(days, {window.open_s, window.close_s})) {
        const Rect lane = layout.lane(piece.day, k);
        // A gap between neighbouring lanes where there is room for one.
        const double inset = lane.w > 5.0 ? 0.12 * lane.w : 0.0;
        // With one legend row a point stands for 86400 / 449, or about 192 seconds. A piece of 60
        // seconds would be 0.3 points high and is stretched to 1 point about its middle.
        double top = layout.y_of(piece.from_s);
        double bottom = layout.y_of(piece.to_s);
        if (bottom - top < 1.0) {  // a few minutes still show as a line
          const double middle = 0.5 * (top + bottom);
          top = middle - 0.5;
          bottom = middle + 0.5;
        }
        // Lanes under 3 points go without an outline, which would take up much of their colour.
        Box bar{lane.x + inset, top, lane.w - 2.0 * inset, bottom - top, colour, dx_fill(k),
                palette::outline, lane.w >= 3.0 ? 0.5 : 0.0, static_cast<int>(k)};
        scene.shapes.push_back(bar);
        // The call sign along the bar, where the lane is wide enough to read it.
        constexpr double call_size = 7.0;
        if (bar.w >= call_size + 1.5) {
          Label label;
          label.text = call;
          // Turned text has an upright baseline, so the shift of 0.36 * 7 = 2.5 points to the
          // right sets the letters about the middle of the bar.
          label.x = bar.x + 0.5 * bar.w + 0.36 * call_size;
          label.y = top + 0.5 * (bottom - top);
          label.size = call_size;
          label.turned = true;
          label.anchor = Anchor::centre;
          // Dark blue has a lightness of about 0.29 and takes white words; orange, at about 0.57,
          // takes black.
          label.colour = palette::lightness(colour) < 0.5 ? palette::white : palette::ink;
          label.room = (bottom - top) - 8.0;
          // A room of 0 would mean no limit, so bars of 8 points or less must be skipped here. In
          // longer bars a call that does not fit at full size is left out, as min_size is 0.
          if (label.room > 0.0) scene.labels.push_back(std::move(label));
        }
      }
    }
  }
}

void column_edges(Scene& scene, const ChartLayout& layout) {
  const Rect f = layout.frame();
  // Starts at day 1, since the left edge of day 0 is part of the frame drawn below.
  for (std::size_t day = 1; day < layout.days(); ++day) {
    const double x = layout.column(day).x;
    scene.shapes.push_back(Line{x, f.y, x, f.y + f.h, palette::six_hour_line, 0.6});
  }
  scene.shapes.push_back(Box{f.x, f.y, f.w, f.h, palette::white, Fill::none, palette::ink, 1.0});
}

}  // namespace

Scene plan_scene(const plan::Plan& plan) {
  Scene scene{page_width_pt, page_height_pt, {}, {}};
  // This one list sizes the layout and is passed on to each step that draws by day, so that a
  // day's index means the same column throughout.
  const std::vector<plan::PlanDay> days = chart_days(plan);
  const ChartLayout layout(days.size(), plan.dx.size());
  scene.shapes.push_back(Box{0.0, 0.0, page_width_pt, page_height_pt, palette::white, Fill::flat, {}, 0.0, -1});
  hatch_outside_span(scene, layout, plan, days);
  // The order matters: moon_up painted after home_up would hide the darker shade wherever the two
  // overlap.
  shade(scene, layout, days, plan.moon_up, palette::moon_up);
  shade(scene, layout, days, plan.home_up, palette::home_up);
  hour_lines(scene, layout);
  dx_bars(scene, layout, plan, days);
  column_edges(scene, layout);
  // Labels are painted over all shapes, so these calls may add words after the plot without
  // changing what covers what.
  add_title(scene, plan);
  add_day_axis(scene, layout, days);
  add_hour_axis(scene, layout);
  add_legend(scene, layout, plan);
  return scene;
}

}  // namespace moontrack::chart
