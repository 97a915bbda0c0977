// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's own figures checked against the ephemeris at the instants it
// names: at a window's edges the limiting end stands at its limit, the
// highest elevations are the real peaks and not a coarse sample, windows
// cut by the span are flagged, the figures at the middle and the opening
// are those the live program shows then, and the days' rises, sets and the
// Sun's nearness are the day's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_events.h"
#include "ephemeris/sun_and_phase.h"
#include "live/live_state.h"
#include "plan/horizon_profile.h"
#include "plan/plan_windows.h"

namespace moontrack::plan {
namespace {

constexpr double day_s = 86400.0;

// Ten days from 2027-03-03T06:00Z: a station with obstructions, a DX over
// the Atlantic and one beyond the polar circle.
PlanRequest fixture_request() {
  PlanRequest r;
  r.from_s = 1804226400.0;
  r.days = 10;
  r.freq_mhz = 1296.0;
  r.dut1_s = 0.12;
  r.home = {"HOME", 52.5, 13.4, 50.0, 5.0, ""};
  r.horizon = {{20.0, 3.0}, {70.0, 9.0}, {110.0, 4.0}, {180.0, 1.0}, {250.0, 7.5}, {300.0, 6.0}};
  r.dx = {{"WEST", 40.5, -75.0, 0.0, 3.0, ""}, {"NORTH", 69.6, 18.9, 10.0, 0.0, ""}};
  return r;
}

const Plan& fixture_plan() {
  static const Plan p = plan_windows(fixture_request());
  return p;
}

StationSite site_of(const PlanStation& s) {
  return make_site(s.lat_deg * deg_to_rad, s.lon_deg * deg_to_rad, s.height_m);
}

// The Moon at a station straight from the series, with an orientation of
// the instant.
TopocentricMoon moon_at(double t, const PlanRequest& r, const PlanStation& s) {
  return moon_at_station(t, EarthOrientation(t, r.dut1_s), site_of(s), r.refraction);
}

// How far above its limit each end of the path stands (degrees).
double home_margin_deg(double t, const PlanRequest& r) {
  const TopocentricMoon m = moon_at(t, r, r.home);
  const double obstruction = horizon_elevation_deg(r.horizon, m.az_rad * rad_to_deg);
  const double limit = std::max(r.home.min_el_deg, obstruction);
  return m.el_refracted_rad * rad_to_deg - limit;
}
double dx_margin_deg(double t, const PlanRequest& r, const PlanStation& dx) {
  return moon_at(t, r, dx).el_refracted_rad * rad_to_deg - dx.min_el_deg;
}

TEST(PlanWindows, at_each_edge_the_limiting_end_stands_at_its_limit) {
  const Plan& p = fixture_plan();
  const PlanRequest& r = p.request;
  for (const DxPlan& dx : p.dx) {
    ASSERT_GT(dx.windows.size(), 5u) << dx.station.call;
    double previous_close = r.from_s;
    for (const Window& w : dx.windows) {
      SCOPED_TRACE(testing::Message() << dx.station.call << " window opening " << w.open_s);
      EXPECT_LT(w.open_s, w.close_s);
      EXPECT_GE(w.open_s, previous_close);
      previous_close = w.close_s;
      for (const double edge : {w.open_s, w.close_s}) {
        const bool cut = (edge == w.open_s && w.open_before_start) ||
                         (edge == w.close_s && w.close_after_end);
        if (cut) continue;
        const double margin =
            std::min(home_margin_deg(edge, r), dx_margin_deg(edge, r, dx.station));
        EXPECT_NEAR(margin, 0.0, 0.002) << "at " << edge;
      }
      // Inside, both ends are above their limits.
      const double middle = 0.5 * (w.open_s + w.close_s);
      EXPECT_GT(home_margin_deg(middle, r), 0.0);
      EXPECT_GT(dx_margin_deg(middle, r, dx.station), 0.0);
    }
  }
}

TEST(PlanWindows, highest_elevations_are_the_peaks_within_the_window) {
  const Plan& p = fixture_plan();
  const PlanRequest& r = p.request;
  for (const DxPlan& dx : p.dx) {
    for (const Window& w : dx.windows) {
      SCOPED_TRACE(testing::Message() << dx.station.call << " window opening " << w.open_s);
      // Sampled every half minute, ends included, with one orientation.
      const EarthOrientation earth(0.5 * (w.open_s + w.close_s), r.dut1_s);
      const StationSite home = site_of(r.home), far = site_of(dx.station);
      double home_peak = -90.0, dx_peak = -90.0;
      for (double t = w.open_s;; t = std::min(w.close_s, t + 30.0)) {
        const EarthMoon m = moon_in_terrestrial_frame(t, earth);
        home_peak =
            std::max(home_peak, refracted_moon_elevation(m, home, r.refraction) * rad_to_deg);
        dx_peak = std::max(dx_peak, refracted_moon_elevation(m, far, r.refraction) * rad_to_deg);
        if (t >= w.close_s) break;
      }
      EXPECT_NEAR(w.home_max_el_deg, home_peak, 0.003);
      EXPECT_NEAR(w.dx_max_el_deg, dx_peak, 0.003);
      EXPECT_GE(w.home_max_el_deg, home_peak - 1e-4) << "a sample above the peak found";
      EXPECT_GE(w.dx_max_el_deg, dx_peak - 1e-4) << "a sample above the peak found";
      EXPECT_GE(w.home_max_el_deg, r.home.min_el_deg);
      EXPECT_GE(w.dx_max_el_deg, dx.station.min_el_deg);
    }
  }
}

TEST(PlanWindows, a_window_cut_by_the_span_is_flagged_at_the_cut) {
  const PlanRequest base = fixture_request();
  const Window& whole = fixture_plan().dx[0].windows.at(2);
  const double middle = 0.5 * (whole.open_s + whole.close_s);

  PlanRequest starting = base;  // starts inside the window
  starting.from_s = middle;
  starting.days = 1;
  const Plan a = plan_windows(starting);
  ASSERT_FALSE(a.dx[0].windows.empty());
  const Window& first = a.dx[0].windows.front();
  EXPECT_TRUE(first.open_before_start);
  EXPECT_FALSE(first.close_after_end);
  EXPECT_EQ(first.open_s, middle);
  EXPECT_NEAR(first.close_s, whole.close_s, 0.5);

  PlanRequest ending = base;  // ends inside it
  ending.from_s = middle - day_s;
  ending.days = 1;
  const Plan b = plan_windows(ending);
  ASSERT_FALSE(b.dx[0].windows.empty());
  const Window& last = b.dx[0].windows.back();
  EXPECT_TRUE(last.close_after_end);
  EXPECT_FALSE(last.open_before_start);
  EXPECT_EQ(last.close_s, middle);
  EXPECT_NEAR(last.open_s, whole.open_s, 0.5);

  // The whole window, uncut, has neither flag.
  EXPECT_FALSE(whole.open_before_start);
  EXPECT_FALSE(whole.close_after_end);
}

TEST(PlanWindows, figures_are_what_the_live_program_shows_at_the_middle_and_the_opening) {
  const Plan& p = fixture_plan();
  const PlanRequest& r = p.request;
  for (const DxPlan& dx : p.dx) {
    LiveSettings c;
    c.station = GeoPoint{r.home.lat_deg, r.home.lon_deg};
    c.height_m = r.home.height_m;
    c.dx = GeoPoint{dx.station.lat_deg, dx.station.lon_deg};
    c.dx_height_m = dx.station.height_m;
    c.freq_mhz = r.freq_mhz;
    c.dut1_s = r.dut1_s;
    c.refraction = r.refraction;
    const LivePlan live = make_plan(c);
    for (const Window& w : dx.windows) {
      SCOPED_TRACE(testing::Message() << dx.station.call << " window opening " << w.open_s);
      const LiveState at_middle = compute_live_state(0.5 * (w.open_s + w.close_s), live);
      EXPECT_NEAR(w.path_loss_change_db, at_middle.path_loss_change_db, 1e-4);
      EXPECT_NEAR(w.sun_moon_deg, at_middle.sun.sun_moon_angle_rad * rad_to_deg, 1e-4);
      EXPECT_NEAR(w.dec_deg, at_middle.geocentric.dec_rad * rad_to_deg, 1e-4);
      const LiveState at_open = compute_live_state(w.open_s, live);
      EXPECT_NEAR(w.self_doppler_hz, at_open.doppler_self_hz, 0.01);
      EXPECT_NEAR(w.dx_doppler_hz, at_open.doppler_dx_hz, 0.01);
    }
  }
}

TEST(PlanWindows, the_days_hold_their_rises_sets_and_the_suns_closest_approach) {
  PlanRequest r = fixture_request();
  r.days = 30;  // a whole lunation: some days with the Sun near the Moon
  r.dx.clear();
  const Plan p = plan_windows(r);
  // From 06:00: the first day is the whole day that holds the start.
  ASSERT_EQ(p.days.size(), 31u);
  EXPECT_EQ(p.days.front().start_s, std::floor(r.from_s / day_s) * day_s);
  const StationSite home = site_of(r.home);
  int near_days = 0;
  for (const PlanDay& d : p.days) {
    SCOPED_TRACE(testing::Message() << "day " << d.start_s);
    EXPECT_EQ(std::fmod(d.start_s, day_s), 0.0);
    // The live program's search from the day's start finds the same events.
    const EarthOrientation earth(d.start_s, r.dut1_s);
    const MoonEvents e = find_moon_events(d.start_s, earth, home, nullptr, 0.0, r.refraction);
    ASSERT_TRUE(e.rise && e.set);
    if (*e.rise < d.start_s + day_s) {
      ASSERT_FALSE(d.rises_s.empty());
      EXPECT_NEAR(d.rises_s.front(), *e.rise, 1.0);
    } else {
      EXPECT_TRUE(d.rises_s.empty());
    }
    if (*e.set < d.start_s + day_s) {
      ASSERT_FALSE(d.sets_s.empty());
      EXPECT_NEAR(d.sets_s.front(), *e.set, 1.0);
    } else {
      EXPECT_TRUE(d.sets_s.empty());
    }
    // The Sun-Moon angle sampled every ten minutes never falls below the
    // day's minimum, and comes within a little of it.
    double sampled = 180.0;
    for (double t = d.start_s; t <= d.start_s + day_s; t += 600.0) {
      const EarthOrientation o(t, r.dut1_s);
      const EarthMoon moon = moon_in_terrestrial_frame(t, o);
      sampled = std::min(sampled, sun_and_phase(moon, sun_in_terrestrial_frame(t, o), home)
                                          .sun_moon_angle_rad * rad_to_deg);
    }
    EXPECT_LE(d.min_sun_moon_deg, sampled + 1e-4);
    EXPECT_GE(d.min_sun_moon_deg, sampled - 0.05);
    EXPECT_EQ(d.sun_near_moon, d.min_sun_moon_deg < sun_near_moon_deg);
    near_days += d.sun_near_moon;
  }
  EXPECT_GE(near_days, 1);
  EXPECT_LE(near_days, 4);
}

TEST(PlanWindows, moon_up_and_home_up_lie_within_the_span_between_their_crossings) {
  const Plan& p = fixture_plan();
  const PlanRequest& r = p.request;
  const double end = r.from_s + r.days * day_s;
  struct Kind {
    const char* what;
    const std::vector<Interval>& intervals;
    double (*margin)(double, const PlanRequest&);
  };
  const Kind kinds[] = {
      {"moon up", p.moon_up,
       [](double t, const PlanRequest& q) {
         return moon_at(t, q, q.home).el_refracted_rad * rad_to_deg;
       }},
      {"home up", p.home_up, home_margin_deg},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    ASSERT_GT(k.intervals.size(), 5u);
    double previous = r.from_s;
    for (const Interval& i : k.intervals) {
      EXPECT_GE(i.from_s, r.from_s);
      EXPECT_LE(i.to_s, end);
      EXPECT_GT(k.margin(0.5 * (i.from_s + i.to_s), r), 0.0);
      if (i.from_s > previous) {
        EXPECT_LT(k.margin(0.5 * (previous + i.from_s), r), 0.0);
      }
      for (const double edge : {i.from_s, i.to_s}) {
        if (edge != r.from_s && edge != end) {
          EXPECT_NEAR(k.margin(edge, r), 0.0, 0.002);
        }
      }
      previous = i.to_s;
    }
  }
  // The days' rises and sets are the openings and closings of the Moon up.
  for (const PlanDay& d : p.days) {
    for (const double rise : d.rises_s) {
      if (rise < r.from_s || rise > end) continue;
      EXPECT_TRUE(std::any_of(p.moon_up.begin(), p.moon_up.end(),
                              [&](const Interval& i) { return i.from_s == rise; }));
    }
  }
}

}  // namespace
}  // namespace moontrack::plan
