// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/sample_plan.h"

namespace moontrack::chart::fixture {
namespace {

// Builds one fixed plan from hours of UTC, which at() turns into seconds since 1970. Two helpers
// fill the repeated records, and sample_plan returns a new plan by value, so a test can alter its
// own without touching another's.
plan::Window window(double open_s, double close_s) {
  plan::Window w;
  w.open_s = open_s;
  w.close_s = close_s;
  return w;
}

plan::PlanStation station(const char* call, double lat, double lon) {
  plan::PlanStation s;
  s.call = call;
  s.lat_deg = lat;
  s.lon_deg = lon;
  s.min_el_deg = 10.0;
  return s;
}

}  // namespace

plan::Plan sample_plan() {
  plan::Plan p;
  p.request.from_s = at(0, 6.0);
  p.request.days = 3;
  p.request.home = station("PA3XYZ", 52.37, 4.90);
  for (int d = 0; d < 4; ++d) {
    plan::PlanDay day;
    day.start_s = at(d, 0.0);
    // This angle and the flag below are set by the same condition, so they must be changed
    // together.
    day.min_sun_moon_deg = d == 2 ? 9.5 : 40.0;
    day.sun_near_moon = d == 2;
    p.days.push_back(day);
  }
  p.moon_up = {{at(0, 6.0), at(0, 14.0)}, {at(1, 15.0), at(2, 4.0)}, {at(2, 11.0), at(2, 18.0)},
               {at(3, 3.0), at(3, 6.0)}};
  // Each home window lies within the Moon window at the same index, as 17:00-03:00 lies within
  // 15:00-04:00.
  p.home_up = {{at(0, 6.0), at(0, 12.0)}, {at(1, 17.0), at(2, 3.0)}, {at(2, 11.5), at(2, 16.0)},
               {at(3, 3.5), at(3, 6.0)}};

  plan::DxPlan a{station("DL1AA", 50.0, 8.0), {window(at(0, 8.0), at(0, 11.0)),
                                               window(at(1, 22.0), at(2, 2.5))}};
  plan::DxPlan b{station("W1XYZ", 42.0, -71.0), {window(at(0, 6.0), at(0, 7.5)),
                                                 window(at(3, 4.0), at(3, 6.0))}};
  b.windows[0].open_before_start = true;
  b.windows[1].close_after_end = true;
  plan::DxPlan c{station("JA1ZZ", 35.0, 139.0), {window(at(2, 12.0), at(2, 13.0))}};
  p.dx = {a, b, c};
  return p;
}

}  // namespace moontrack::chart::fixture
