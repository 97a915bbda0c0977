// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_furniture.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/fault.h"
#include "chart/chart_palette.h"
#include "chart/chart_text.h"

namespace moontrack::chart {
namespace {

// The header rows above the frame: baselines of the month, the weekday and
// the date, then the Sun's strip down to just above the frame.
constexpr double month_baseline = 64.0;
constexpr double weekday_baseline = 78.0;
constexpr double date_baseline = 90.0;
constexpr double sun_strip_top = 93.0;
// The strip ends at 93 + 9 = 102, two points above the frame's top at 104.
constexpr double sun_strip_height = 9.0;
// The narrowest column that takes a weekday and a date; narrower columns
// are labelled every few days.
constexpr double day_label_room = 22.0;

// Fields not set here keep their defaults: not bold, upright, and room 0, which lets the label
// take any length until the caller sets a limit.
Label text(std::string words, double x, double y, double size, Anchor anchor = Anchor::left) {
  Label label;
  label.text = std::move(words);
  label.x = x;
  label.y = y;
  label.size = size;
  label.anchor = anchor;
  label.colour = palette::ink;
  return label;
}

// %g drops trailing zeros: 5.0 is written as 5 and 12.5 as 12.5, each followed by the degree sign.
std::string degrees(double value) {
  char figures[32];
  std::snprintf(figures, sizeof figures, "%g\u00b0", value);
  return figures;
}

}  // namespace

void add_title(Scene& scene, const plan::Plan& plan) {
  const plan::PlanRequest& request = plan.request;
  const std::string home = request.home.call.empty() ? "the home station" : shown(request.home.call);
  const std::size_t n = plan.dx.size();
  const std::string heading =
      n == 0 ? "The Moon at " + home
             : "Moon windows of " + home + " with " + std::to_string(n) + " DX station" + (n == 1 ? "" : "s");
  Label title = text(heading, frame_left_pt, 30.0, 15.0);
  title.bold = true;
  // Both title lines may take the frame's width, 842 - 58 - 42 = 742 points, before they are set
  // smaller.
  title.room = page_width_pt - frame_left_pt - frame_right_pt;
  title.min_size = 9.0;
  scene.labels.push_back(std::move(title));

  // The span is counted from from_s, not from midnight: two days from 12:00 end at 12:00 two days
  // later.
  const double end = request.from_s + seconds_a_day * request.days;
  Label span = text(date_and_minute(request.from_s) + " to " + date_and_minute(end) + " UTC (" +
                        std::to_string(request.days) + (request.days == 1 ? " day" : " days") +
                        ")   " + home + " at " + position_text(request.home.lat_deg, request.home.lon_deg) +
                        ", Moon above " + degrees(request.home.min_el_deg) +
                        (request.horizon.empty() ? "" : " and the horizon profile") +
                        "   Bars: the Moon above both ends' limits",
                    frame_left_pt, 46.0, 9.5);
  span.room = page_width_pt - frame_left_pt - frame_right_pt;
  span.min_size = 6.5;
  scene.labels.push_back(std::move(span));
}

// Column i of layout must stand for days[i], so layout has to be built from the same number of
// days as the list passed here.
void add_day_axis(Scene& scene, const ChartLayout& layout, const std::vector<plan::PlanDay>& days) {
  const Rect f = layout.frame();
  const double column_w = layout.column(0).w;
  // Labels go on one column in this many. For 60 days a column is 742 / 60 = 12.4 points and 22 /
  // 12.4 rounds up to 2, so each second day is labelled; for 30 days (24.7 points) it is each day.
  const std::size_t every = static_cast<std::size_t>(std::ceil(day_label_room / column_w));
  Label caption = text("UTC date", f.x - 6.0, date_baseline, 8.0, Anchor::right);
  scene.labels.push_back(std::move(caption));

  // Month names at the first column and at each first of a month, each with
  // the room up to the next.
  std::vector<std::size_t> month_starts;
  for (std::size_t day = 0; day < days.size(); ++day) {
    // A chart that starts on 28 January gets names at column 0 and at column 4, 1 February.
    if (day == 0 || civil_date(days[day].start_s).day == 1) month_starts.push_back(day);
  }
  for (std::size_t m = 0; m < month_starts.size(); ++m) {
    const std::size_t day = month_starts[m];
    const double x = layout.column(day).x;
    // The last month on the chart has the room up to the frame's right edge.
    const double next = m + 1 < month_starts.size() ? layout.column(month_starts[m + 1]).x : f.x + f.w;
    Label month = text(month_and_year(civil_date(days[day].start_s)), x + 2.0, month_baseline, 9.0);
    month.bold = true;
    // The name starts 2 points inside its column, so this leaves 4 points free before the next
    // month.
    month.room = next - x - 6.0;
    month.min_size = 6.0;
    scene.labels.push_back(std::move(month));
    // The rule between months starts level with the names, at 64 - 9 = 55, and runs down to the
    // frame. The first column needs none, since no month comes before it.
    if (day > 0) scene.shapes.push_back(Line{x, month_baseline - 9.0, x, f.y, palette::ink, 0.6});
  }

  for (std::size_t day = 0; day < days.size(); ++day) {
    const Rect c = layout.column(day);
    const double middle = c.x + 0.5 * c.w;
    if (day % every == 0) {
      const CivilDate date = civil_date(days[day].start_s);
      Label weekday = text(weekday_name(date.weekday), middle, weekday_baseline, 8.0, Anchor::centre);
      // The label may spread over the unlabelled columns beside it. As every is rounded up, that
      // width is at least 22 points, which leaves about 20 for the weekday.
      weekday.room = std::max(c.w * static_cast<double>(every) - 2.0, 1.0);
      weekday.min_size = 6.0;
      scene.labels.push_back(std::move(weekday));
      Label number = text(std::to_string(date.day), middle, date_baseline, 10.0, Anchor::centre);
      number.bold = true;
      scene.labels.push_back(std::move(number));
    }
    // A short tick at the column's left edge bridges the two points between the Sun's strip and
    // the frame, on labelled and unlabelled days alike.
    scene.shapes.push_back(Line{c.x, sun_strip_top + sun_strip_height, c.x, f.y, palette::ink, 0.6});
    if (days[day].sun_near_moon) {
      scene.shapes.push_back(Box{c.x, sun_strip_top, c.w, sun_strip_height, palette::sun_near,
                                 Fill::flat, palette::ink, 0.5});
      Label sun = text("\u2609", middle, sun_strip_top + sun_strip_height - 1.5, 8.5, Anchor::centre);
      // min_size stays 0, so the sign is not shrunk: in a column too narrow for it the sign is
      // left out and the coloured strip alone marks the day.
      sun.room = c.w;
      scene.labels.push_back(std::move(sun));
    }
  }
}

void add_hour_axis(Scene& scene, const ChartLayout& layout) {
  const Rect f = layout.frame();
  // Both ends are included, so the top is marked 00 and the bottom 24, with 13 labels down each
  // side.
  for (int hour = 0; hour <= 24; hour += 2) {
    char figures[8];
    std::snprintf(figures, sizeof figures, "%02d", hour);
    // y is the text's baseline; 3 points lower brings the middle of the figures about level with
    // the hour's line.
    const double y = layout.y_of(3600.0 * hour) + 3.0;
    scene.labels.push_back(text(figures, f.x - 4.0, y, 8.5, Anchor::right));
    scene.labels.push_back(text(figures, f.x + f.w + 4.0, y, 8.5, Anchor::left));
  }
  Label caption = text("hours of UTC", 20.0, f.y + 0.5 * f.h, 9.0, Anchor::centre);
  caption.turned = true;
  scene.labels.push_back(std::move(caption));
}

// ChartLayout has already reserved the legend's height for legend_fixed_entries plus one entry a
// DX. The fixed entries added here must stay equal to that constant, or the rows no longer match
// the space kept for them.
void add_legend(Scene& scene, const ChartLayout& layout, const plan::Plan& plan) {
  const Rect f = layout.frame();
  const double entry_w = f.w / legend_entries_a_row;
  std::size_t entry = 0;
  // Puts the swatch and its words in the next place; returns the swatch.
  const auto add = [&](Box swatch, std::string words) {
    // Places fill row by row: entry 7 stands in the second place of the second row, since 7 % 6 =
    // 1 and 7 / 6 = 1.
    const double x = f.x + entry_w * static_cast<double>(entry % legend_entries_a_row);
    const double y = layout.legend_top() + legend_row_pt * static_cast<double>(entry / legend_entries_a_row);
    swatch.x = x;
    swatch.y = y + 1.0;
    swatch.w = 22.0;
    swatch.h = 10.0;
    scene.shapes.push_back(swatch);
    Label label = text(std::move(words), x + 27.0, y + 9.5, 8.5);
    // The words start 27 points into the entry, so 4 points stay free before the next swatch.
    label.room = entry_w - 31.0;
    label.min_size = 5.5;
    scene.labels.push_back(std::move(label));
    ++entry;
    return swatch;
  };
  add(Box{0, 0, 0, 0, palette::moon_up, Fill::flat, palette::outline, 0.5, -1}, "Moon up here");
  add(Box{0, 0, 0, 0, palette::home_up, Fill::flat, palette::outline, 0.5, -1},
      "Moon above " + degrees(plan.request.home.min_el_deg) + " here");
  const Box sun = add(Box{0, 0, 0, 0, palette::sun_near, Fill::flat, palette::ink, 0.5, -1},
                      "Sun within " + degrees(plan::sun_near_moon_deg) + " of Moon");
  // The sign inside the swatch has to be placed from the position that add returned, because the
  // box passed in has no place of its own.
  scene.labels.push_back(text("\u2609", sun.x + 0.5 * sun.w, sun.y + sun.h - 1.5, 8.5, Anchor::centre));
  add(Box{0, 0, 0, 0, palette::white, Fill::hatched, palette::outside_hatch, 0.5, -1},
      "Outside the plan");
  for (std::size_t k = 0; k < plan.dx.size(); ++k) {
    // The index k picks colour and fill just as in dx_bars, which is what ties a legend entry to
    // its bars.
    add(Box{0, 0, 0, 0, dx_colour(k), dx_fill(k), palette::outline, 0.5, -1},
        shown(plan.dx[k].station.call));
  }
}

}  // namespace moontrack::chart
