// SPDX-License-Identifier: GPL-3.0-or-later
// One instant of the Moon's position as the day sweep computes it, each
// step in full (without the sweep's reuse of an unchanged day count's
// positions, with the sweep's own short cuts where the version has them),
// shared by the benchmarks. Written against the operations every
// version of the code has, so that bench/compare.sh can build it against an
// older one too.
#pragma once

#include "calendar/day_fraction_of.h"
#include "lunar/classify_window.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_azimuth.h"
#include "lunar/horizon_elevation.h"
#include "lunar/moon_position.h"
#include "lunar/round_tenth_deg.h"
#include "lunar/window_bounds.h"
#include "numeric/checked_arith.h"

namespace moontrack::bench {

// One instant as the day sweep computes it; returns the window mark, or 0 for
// an instant below the horizon (no azimuth, no mark).
#if __has_include("calendar/clock_walk.h")
// The day's sidereal terms (here once an instant), the elevation left short
// below the horizon, the window test on the rounded angles of the row.
inline char one_instant(float days_at_0h, float hhmm, const StationAngles& station, MoonPosition& moon) {
  const float day_fraction = day_fraction_of(hhmm);
  const float days_since_epoch = store(ext{days_at_0h} + day_fraction);
  MoonTrig trig;
  ecliptic_position(days_since_epoch, moon);
  equatorial_position(moon, trig.declination);
  const WindowBounds bounds = window_bounds(moon.declination);
  moon.gha = greenwich_hour_angle(sidereal_day(days_at_0h), day_fraction, moon.right_ascension);
  if (!horizon_elevation_for_rows(moon, station, trig, rough_sin_cos(moon.declination))) return 0;
  if (moon.elevation < 0.0F) return 0;
  moon.azimuth = horizon_azimuth(moon, station, trig);
  return classify_rounded_window(round_tenth_deg(moon.declination), round_tenth_deg(moon.gha), bounds);
}
using StationArg = StationAngles;
inline StationArg station_arg(float latitude_rad, float longitude_rad) {
  return station_angles(latitude_rad, longitude_rad);
}
#elif __has_include("numeric/extended_trig.h")
// Sines and cosines computed once for the instant, the station's once.
inline char one_instant(float days_at_0h, float hhmm, const StationAngles& station, MoonPosition& moon) {
  const float day_fraction = day_fraction_of(hhmm);
  const float days_since_epoch = store(ext{days_at_0h} + day_fraction);
  MoonTrig trig;
  ecliptic_position(days_since_epoch, moon);
  equatorial_position(moon, trig.declination);
  const WindowBounds bounds = window_bounds(moon.declination);
  moon.gha = greenwich_hour_angle(days_at_0h, day_fraction, moon.right_ascension);
  horizon_elevation(moon, station, trig);
  if (moon.elevation < 0.0F) return 0;
  moon.azimuth = horizon_azimuth(moon, station, trig);
  return classify_window(moon.declination, moon.gha, bounds);
}
using StationArg = StationAngles;
inline StationArg station_arg(float latitude_rad, float longitude_rad) {
  return station_angles(latitude_rad, longitude_rad);
}
#else
struct StationArg {
  float latitude_rad;
  float longitude_rad;
};
inline StationArg station_arg(float latitude_rad, float longitude_rad) { return {latitude_rad, longitude_rad}; }
inline char one_instant(float days_at_0h, float hhmm, const StationArg& station, MoonPosition& moon) {
  const float day_fraction = day_fraction_of(hhmm);
  const float days_since_epoch = store(ext{days_at_0h} + day_fraction);
  ecliptic_position(days_since_epoch, moon);
  equatorial_position(moon);
  const WindowBounds bounds = window_bounds(moon.declination);
  moon.gha = greenwich_hour_angle(days_at_0h, day_fraction, moon.right_ascension);
  horizon_elevation(moon, station.latitude_rad, station.longitude_rad);
  if (moon.elevation < 0.0F) return 0;
  moon.azimuth =
      horizon_azimuth(moon.declination, moon.hour_term, moon.elevation, station.latitude_rad);
  return classify_window(moon.declination, moon.gha, bounds);
}
#endif

}  // namespace moontrack::bench
