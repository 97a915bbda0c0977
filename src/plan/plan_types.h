// SPDX-License-Identifier: GPL-3.0-or-later
// A sked plan: for the coming days, the windows in which the home station
// and each DX station both see the Moon above their limits, with what an
// operator weighs before agreeing a sked (how high at each end, the path
// loss, the Sun's nearness, the declination, the Doppler). The plan is made
// once (plan/plan_windows.h) and then written as a table, as lines and as a
// chart; nothing here knows how it is shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/refraction.h"

namespace moontrack::plan {

// The Sun this close to the Moon (degrees, seen from the home station) marks
// a day: its noise rises behind the Moon in the antenna's beam.
inline constexpr double sun_near_moon_deg = 15.0;

// A horizon profile: the local obstructions' elevation by azimuth, straight
// lines between the points, round through north. Empty: no obstruction.
struct HorizonPoint {
  double az_deg = 0.0;  // azimuth from north through east, [0, 360)
  double el_deg = 0.0;  // the obstruction's elevation there
};
using HorizonProfile = std::vector<HorizonPoint>;  // sorted by azimuth

struct PlanStation {
  std::string call;           // call sign, or the text it was given as
  double lat_deg = 0.0;       // geodetic latitude, north positive
  double lon_deg = 0.0;       // longitude, east positive
  double height_m = 0.0;      // above the ellipsoid
  double min_el_deg = 0.0;    // its minimum elevation
  std::string source;         // where it was given: "--dx", "FILE:LINE"
};

struct PlanRequest {
  double from_s = 0.0;         // start, seconds since 1970-01-01 00:00 UTC
  int days = 1;                // 1..366
  double dut1_s = 0.0;         // UT1-UTC
  double freq_mhz = 1296.0;    // for the Doppler
  Refraction refraction;       // the elevation limits are on the refracted elevation
  PlanStation home;
  HorizonProfile horizon;      // the home station's obstructions
  std::vector<PlanStation> dx;
};

struct Interval {
  double from_s = 0.0;
  double to_s = 0.0;
};

// One mutual window: the Moon above both ends' limits (and above the home
// station's horizon profile) from `open_s` to `close_s`.
struct Window {
  double open_s = 0.0;
  double close_s = 0.0;
  bool open_before_start = false;  // already open at the plan's start (open_s is the start)
  bool close_after_end = false;    // still open at the plan's end (close_s is the end)
  double home_max_el_deg = 0.0;    // highest refracted elevation here during the window
  double dx_max_el_deg = 0.0;      // and at the DX
  double path_loss_change_db = 0.0;  // two-way, from the perigee distance, at the middle
  double sun_moon_deg = 0.0;       // the Sun-Moon angle from the home station, at the middle
  double dec_deg = 0.0;            // the Moon's geocentric declination, at the middle
  double self_doppler_hz = 0.0;    // own echo's shift at the opening, at freq, positive approaching
  double dx_doppler_hz = 0.0;      // the DX's signal heard here, at the opening
};

struct DxPlan {
  PlanStation station;
  std::vector<Window> windows;     // in time order
};

// One UTC day of the plan at the home station.
struct PlanDay {
  double start_s = 0.0;                 // 00:00 UTC of the day
  std::vector<double> rises_s;          // moonrises that day (refracted centre at 0)
  std::vector<double> sets_s;           // moonsets that day
  double min_sun_moon_deg = 180.0;      // the Sun's closest approach to the Moon that day
  bool sun_near_moon = false;           // min_sun_moon_deg < sun_near_moon_deg
};

struct Plan {
  PlanRequest request;
  std::vector<PlanDay> days;            // from the UTC day of from_s, covering the span
  std::vector<Interval> moon_up;        // the Moon above the home station's horizon (0 deg)
  std::vector<Interval> home_up;        // above its minimum elevation and its profile
  std::vector<DxPlan> dx;               // in the request's order
};

}  // namespace moontrack::plan
