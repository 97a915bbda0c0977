// SPDX-License-Identifier: GPL-3.0-or-later
// One update against what it shows: the Doppler shifts and the echo delay
// against an independent ephemeris, the events and the line, for fixed
// instants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/polarisation_reference.h"
#include "ephemeris/reference_ephemeris.h"
#include "live/live_screen.h"
#include "live/live_state.h"
#include "live/record_lines.h"

namespace moontrack {
namespace {

LiveSettings station(double lat, double lon, double freq_mhz) {
  LiveSettings c;
  c.station = GeoPoint{lat, lon};
  c.station_text = "test";
  c.freq_mhz = freq_mhz;
  return c;
}

constexpr double at = 1741987800.0;  // 2025-03-14T21:30:00Z

// A station and a DX station at one instant (UT, Unix seconds); the DX
// stands at height 0, as the live program places it.
struct DopplerCase {
  double lat, lon, height_m;
  double dx_lat, dx_lon;
  double ut;
};

constexpr DopplerCase doppler_cases[] = {
    {52.5, 13.4, 50.0, 40.5, -75.0, 1741987800.0},    // 2025-03-14T21:30:00
    {-33.9, 18.4, 0.0, 35.0, 139.0, 1942456665.0},    // 2031-07-22T03:17:45
    {0.0, -78.0, 2800.0, -66.0, 110.0, -236865600.0}, // 1962-06-30T12:00:00
    {70.0, -150.0, 100.0, 52.5, 13.4, 2524607999.0},  // 2049-12-31T23:59:59
    {89.5, 0.0, 0.0, -89.5, 0.0, 934369200.0},        // 1999-08-11T11:00:00
};

std::string range_rate_arguments() {
  std::string a = "range_rates";
  char buf[96];
  for (const DopplerCase& k : doppler_cases) {
    std::snprintf(buf, sizeof buf, " %g,%g,%g,%.1f %g,%g,0,%.1f", k.lat, k.lon, k.height_m, k.ut,
                  k.dx_lat, k.dx_lon, k.ut);
    a += buf;
  }
  return a;
}

// The Doppler shifts against the range rates of an independent ephemeris
// (PyEphem): the own echo -2 f rdot / c, the DX's signal
// -f (rdot_here + rdot_dx) / c, with rdot from the reference. Over 4000
// stations and instants of 1950-2050 the range rates agree to 0.023 m/s RMS
// (0.016 of it the reference's differencing noise) and 0.086 m/s at worst,
// so each rate may be 0.15 m/s off: a shift is allowed 2 f 0.15 / c, 0.14 Hz
// at 144 MHz, 1.3 Hz at 1296 MHz, 10.4 Hz at 10368 MHz. A wrong sign,
// factor or unit of frequency, a geocentric range rate or the station's
// rate used for the DX is off by metres a second or more. The echo delay is
// held to the reference's distance: the theories differ by up to 11 km
// (80 microseconds with 12 km), a geocentric distance by 53 km or more.
TEST(LiveState, doppler_shifts_follow_an_independent_range_rate_at_144_1296_and_10368_mhz) {
  bool missing = false;
  const auto rows = test::reference_rows(range_rate_arguments(), missing);
  if (missing) GTEST_SKIP() << test::missing_reference;
  constexpr std::size_t count = std::size(doppler_cases);
  ASSERT_EQ(rows.size(), 2 * count);
  constexpr double rate_tolerance_m_s = 0.15;
  constexpr double distance_tolerance_m = 12e3;
  for (const double freq_mhz : {144.0, 1296.0, 10368.0}) {
    const double f = freq_mhz * 1e6;
    test::ErrorStats self_error, dx_error;
    for (std::size_t i = 0; i < count; ++i) {
      const DopplerCase& k = doppler_cases[i];
      const std::vector<double>& here = rows[2 * i];
      const std::vector<double>& dx = rows[2 * i + 1];
      ASSERT_EQ(here.size(), 7u);
      ASSERT_EQ(dx.size(), 7u);
      const test::SameScales t = test::same_scales(k.ut, here[4]);
      LiveSettings c = station(k.lat, k.lon, freq_mhz);
      c.height_m = k.height_m;
      c.dut1_s = t.dut1;
      c.dx = GeoPoint{k.dx_lat, k.dx_lon};
      const LiveState s = compute_live_state(t.utc, make_plan(c));
      SCOPED_TRACE(testing::Message() << freq_mhz << " MHz, station " << k.lat << "," << k.lon
                                      << ", DX " << k.dx_lat << "," << k.dx_lon << ", at " << k.ut);
      const double self_ref = -2.0 * f * here[6] / light_speed_m_s;
      const double dx_ref = -f * (here[6] + dx[6]) / light_speed_m_s;
      EXPECT_NEAR(s.doppler_self_hz, self_ref, 2.0 * f * rate_tolerance_m_s / light_speed_m_s);
      EXPECT_NEAR(s.doppler_dx_hz, dx_ref, 2.0 * f * rate_tolerance_m_s / light_speed_m_s);
      self_error.add(s.doppler_self_hz - self_ref);
      dx_error.add(s.doppler_dx_hz - dx_ref);
      EXPECT_NEAR(s.echo_delay_s, 2.0 * here[5] * 1e3 / light_speed_m_s,
                  2.0 * distance_tolerance_m / light_speed_m_s);
    }
    std::printf("Doppler vs PyEphem at %g MHz: own echo max %.4f Hz, DX max %.4f Hz\n", freq_mhz,
                self_error.max_abs, dx_error.max_abs);
  }
}

// The DX's height moves its end of the path: the DX Doppler shift changes
// with it as the independent ephemeris's range rates for the DX at that
// height and at the ellipsoid say. The reference's rates carry about 0.016
// m/s of differencing noise each; at 9000 m the change is 0.1-0.5 m/s
// (3-16 Hz at 10368 MHz), which a DX kept at the ellipsoid misses.
TEST(LiveState, the_dx_height_changes_the_dx_doppler_as_the_reference_says) {
  struct Case {
    double dx_lat, dx_lon, dx_height_m, ut;
  };
  constexpr Case cases[] = {{0.0, -78.0, 8000.0, 1741987800.0},
                            {19.8, -155.5, 9000.0, 1741987800.0},
                            {-22.6, 17.1, 9000.0, 1942456665.0},
                            {45.0, 7.0, 9000.0, 1741950000.0}};
  std::string arguments = "range_rates";
  for (const Case& k : cases) {
    char buf[128];
    std::snprintf(buf, sizeof buf, " %g,%g,%g,%.1f %g,%g,0,%.1f", k.dx_lat, k.dx_lon,
                  k.dx_height_m, k.ut, k.dx_lat, k.dx_lon, k.ut);
    arguments += buf;
  }
  bool missing = false;
  const auto rows = test::reference_rows(arguments, missing);
  if (missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_EQ(rows.size(), 2 * std::size(cases));
  const double f = 10368e6;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(testing::Message() << "DX " << k.dx_lat << "," << k.dx_lon << " at " << k.ut);
    const test::SameScales t = test::same_scales(k.ut, rows[2 * i][4]);
    LiveSettings c = station(52.5, 13.4, 10368.0);
    c.dut1_s = t.dut1;
    c.dx = GeoPoint{k.dx_lat, k.dx_lon};
    const LiveState low = compute_live_state(t.utc, make_plan(c));
    c.dx_height_m = k.dx_height_m;
    const LiveState high = compute_live_state(t.utc, make_plan(c));
    const double expected = -f * (rows[2 * i][6] - rows[2 * i + 1][6]) / light_speed_m_s;
    EXPECT_GT(std::abs(expected), f * 0.1 / light_speed_m_s);
    EXPECT_NEAR(high.doppler_dx_hz - low.doppler_dx_hz, expected, f * 0.06 / light_speed_m_s);
    EXPECT_NE(high.dx->el_rad, low.dx->el_rad);
  }
}

// The range rate is the rate of the distance: a central difference of the
// program's own distances, a second either side, agrees to 0.01 m/s.
TEST(LiveState, the_range_rate_is_the_derivative_of_the_distance) {
  const LivePlan plan = make_plan(station(52.5, 13.4, 10368.0));
  const LiveState s = compute_live_state(at, plan);
  const LiveState later = compute_live_state(at + 1.0, plan);
  const LiveState earlier = compute_live_state(at - 1.0, plan);
  EXPECT_NEAR((later.here.distance_m - earlier.here.distance_m) / 2.0, s.here.range_rate_m_s, 0.01);
}

// The offset shown is the geometric one of the two polarisations as they
// meet at the Moon: against an independent vector computation over a month
// of instants for each station pair, within 0.05 degrees. The difference of
// the two parallactic angles, which leaves out the turn between the two
// stations' celestial norths, is off by tenths of a degree on long paths.
TEST(LiveState, the_polarisation_offset_is_the_geometric_one_of_the_two_paths) {
  test::ErrorStats error, parallactic_error;
  for (const test::Pair& p : test::polarisation_pairs) {
    SCOPED_TRACE(p.name);
    LiveSettings c = station(p.lat1, p.lon1, 1296.0);
    c.height_m = p.h1;
    c.dx = GeoPoint{p.lat2, p.lon2};
    c.dx_height_m = p.h2;
    const LivePlan plan = make_plan(c);
    const test::Ground here = test::ground(p.lat1, p.lon1, p.h1);
    const test::Ground dx = test::ground(p.lat2, p.lon2, p.h2);
    for (double t = at; t < at + 30.0 * 86400.0; t += 5.0 * 3600.0 + 17.0) {
      const EarthMoon m = moon_in_terrestrial_frame(t, EarthOrientation(t, 0.0));
      const test::V moon{m.pos_m[0], m.pos_m[1], m.pos_m[2]};
      if (test::elevation_deg(here, moon) < 1.0 || test::elevation_deg(dx, moon) < 1.0) continue;
      const LiveState s = compute_live_state(t, plan);
      const double expected = test::reference_offset_deg(here, dx, moon);
      EXPECT_NEAR(test::folded(s.polarisation_offset_deg - expected), 0.0, 0.05) << "at " << t;
      error.add(test::folded(s.polarisation_offset_deg - expected));
      parallactic_error.add(test::folded(
          (s.here.parallactic_rad - s.dx->parallactic_rad) * rad_to_deg - expected));
    }
  }
  EXPECT_GT(error.count, 100);
  std::printf("Polarisation offset vs vectors over %d cases: %.4f deg RMS, %.4f max; the "
              "parallactic angles' difference %.3f deg RMS, %.3f max\n",
              error.count, error.rms(), error.max_abs, parallactic_error.rms(),
              parallactic_error.max_abs);
}

TEST(LiveState, an_approaching_moon_at_rise_raises_the_echo_and_a_setting_one_lowers_it) {
  for (const auto& [lat, lon] : {std::pair{52.5, 13.4}, std::pair{-33.9, 18.4}, std::pair{0.0, -78.0}}) {
    const LivePlan plan = make_plan(station(lat, lon, 1296.0));
    const LiveState s = compute_live_state(at, plan);
    ASSERT_TRUE(s.events.rise && s.events.set);
    const LiveState rising = compute_live_state(*s.events.rise, plan);
    const LiveState setting = compute_live_state(*s.events.set, plan);
    EXPECT_NEAR(rising.here.el_refracted_rad, 0.0, 1e-5);
    EXPECT_LT(rising.here.range_rate_m_s, 0.0);
    EXPECT_GT(rising.doppler_self_hz, 0.0);
    EXPECT_GT(setting.here.range_rate_m_s, 0.0);
    EXPECT_LT(setting.doppler_self_hz, 0.0);
  }
}

TEST(LiveState, the_mutual_window_opens_when_both_ends_reach_the_minimum_elevation) {
  LiveSettings c = station(52.5, 13.4, 144.0);
  c.dx = GeoPoint{40.5, -75.0};
  c.min_el_deg = 10.0;
  const LivePlan plan = make_plan(c);
  const LiveState s = compute_live_state(at, plan);
  ASSERT_TRUE(s.events.window_open && s.events.window_close);
  const double min_el = 10.0 * deg_to_rad;
  for (const double edge : {*s.events.window_open, *s.events.window_close}) {
    const LiveState e = compute_live_state(edge, plan);
    const double lower = std::min(e.here.el_refracted_rad, e.dx->el_refracted_rad);
    EXPECT_NEAR(lower, min_el, 1e-5);
  }
  const LiveState inside = compute_live_state(
      *s.events.window_open + 60.0, plan);
  EXPECT_TRUE(inside.up_here && inside.up_dx);
}

TEST(LiveState, the_line_has_a_field_for_every_column_with_or_without_a_dx) {
  const auto count = [](const std::string& l) { return std::count(l.begin(), l.end(), ','); };
  LiveSettings c = station(52.5, 13.4, 144.0);
  const LiveState plain = compute_live_state(at, make_plan(c));
  c.dx = GeoPoint{40.5, -75.0};
  const LivePlan with_dx = make_plan(c);
  const LiveState dx = compute_live_state(at, with_dx);
  EXPECT_EQ(count(record_line(plain)), count(record_header()));
  EXPECT_EQ(count(record_line(dx)), count(record_header()));
  EXPECT_EQ(record_line(plain).rfind("2025-03-14T21:30:00Z,", 0), 0u);
  for (const std::string& row : render_screen(dx, with_dx)) {
    EXPECT_EQ(row.size(), static_cast<std::size_t>(screen_width));
  }
}

}  // namespace
}  // namespace moontrack
