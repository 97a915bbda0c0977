// SPDX-License-Identifier: GPL-3.0-or-later
// The plan is searched on a table of the Moon (ephemeris/moon_table.h): a
// month of fifty stations asks for the Moon at a few hundred thousand
// instants, each a few rotations from the table where the series would cost
// microseconds. Each station's intervals above its limit are found once and
// the home station's intersected with each DX's. The figures shown for a
// window, at a handful of instants each, come from the series itself.
#include "plan/plan_windows.h"

#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_table.h"
#include "plan/above_intervals.h"
#include "plan/daily_orientation.h"
#include "plan/plan_days.h"
#include "plan/station_sky.h"
#include "plan/window_figures.h"

namespace moontrack::plan {
namespace {

constexpr double day_s = 86400.0;

StationSite site_of(const PlanStation& s) {
  return make_site(s.lat_deg * deg_to_rad, s.lon_deg * deg_to_rad, s.height_m);
}

std::vector<Interval> plain(const std::vector<FoundInterval>& found) {
  std::vector<Interval> out;
  out.reserve(found.size());
  for (const FoundInterval& f : found) out.push_back(Interval{f.from_s, f.to_s});
  return out;
}

// The parts of `found` within [from, to].
std::vector<Interval> clipped(const std::vector<FoundInterval>& found, double from, double to) {
  std::vector<Interval> out;
  for (const FoundInterval& f : found) {
    const double a = std::max(f.from_s, from), b = std::min(f.to_s, to);
    if (a < b) out.push_back(Interval{a, b});
  }
  return out;
}

}  // namespace

Plan plan_windows(const PlanRequest& request) {
  Plan p;
  p.request = request;
  const double from = request.from_s;
  const double to = from + std::max(0, request.days) * day_s;
  const double first_day = std::floor(from / day_s) * day_s;
  const double last_day_end = std::max(first_day + day_s, std::ceil(to / day_s) * day_s);
  const int day_count = static_cast<int>(std::lround((last_day_end - first_day) / day_s));

  const MoonTable table(first_day, last_day_end, request.dut1_s);
  const DailyOrientation orientations(first_day, last_day_end, request.dut1_s);
  const StationSite home = site_of(request.home);

  // The Moon's centre above the refracted horizon, over the whole days.
  const StationSky horizon_sky(table, home, 0.0, nullptr, request.refraction);
  const std::vector<FoundInterval> up = above_intervals(horizon_sky, first_day, last_day_end);
  p.days = plan_days(first_day, day_count, up, orientations, home);
  p.moon_up = clipped(up, from, to);

  const StationSky home_sky(table, home, request.home.min_el_deg, &request.horizon,
                            request.refraction);
  const std::vector<FoundInterval> home_up = above_intervals(home_sky, from, to);
  p.home_up = plain(home_up);

  p.dx.reserve(request.dx.size());
  for (const PlanStation& station : request.dx) {
    DxPlan& dx_plan = p.dx.emplace_back(DxPlan{station, {}});
    const StationSite dx = site_of(station);
    const StationSky dx_sky(table, dx, station.min_el_deg, nullptr, request.refraction);
    for (const FoundInterval& both :
         intersect_intervals(home_up, above_intervals(dx_sky, from, to))) {
      Window w;
      w.open_s = both.from_s;
      w.close_s = both.to_s;
      w.open_before_start = both.open_at_start;
      w.close_after_end = both.open_at_end;
      w.home_max_el_deg = highest_elevation_deg(home_sky, w.open_s, w.close_s);
      w.dx_max_el_deg = highest_elevation_deg(dx_sky, w.open_s, w.close_s);
      dx_plan.windows.push_back(with_window_figures(w, orientations, home, dx, request));
    }
  }
  return p;
}

}  // namespace moontrack::plan
