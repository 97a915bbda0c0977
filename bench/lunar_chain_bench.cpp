// SPDX-License-Identifier: GPL-3.0-or-later
// The whole per-instant chain of the Moon's position as the day sweep runs it
// (without its reuse of the positions of an unchanged day count), over one
// day of one-minute instants for the station 45N 90W on 1982 July 17.
// Written against the operations every version of the code has, so that
// bench/compare.sh can build it against an older one too.
#include <benchmark/benchmark.h>

#include <array>

#include "calendar/day_fraction_of.h"
#include "calendar/day_number.h"
#include "lunar/angle_constants.h"
#include "lunar/classify_window.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_azimuth.h"
#include "lunar/horizon_elevation.h"
#include "lunar/moon_position.h"
#include "lunar/window_bounds.h"
#include "numeric/checked_arith.h"

namespace moontrack {
namespace {

constexpr int instants_per_day = 1440;

// 0000, 0001, ... 2359 in hhmm form.
std::array<float, instants_per_day> one_minute_clock() {
  std::array<float, instants_per_day> clock{};
  for (int m = 0; m < instants_per_day; ++m) {
    clock[static_cast<std::size_t>(m)] = static_cast<float>(m / 60 * 100 + m % 60);
  }
  return clock;
}

// One instant as the day sweep computes it; returns the window mark, or 0 for
// an instant below the horizon (no azimuth, no mark).
#if __has_include("numeric/extended_trig.h")
// Sines and cosines computed once for the instant, the station's once.
char one_instant(float days_at_0h, float hhmm, const StationAngles& station, MoonPosition& moon) {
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
StationArg station_arg(float latitude_rad, float longitude_rad) {
  return station_angles(latitude_rad, longitude_rad);
}
#else
struct StationArg {
  float latitude_rad;
  float longitude_rad;
};
StationArg station_arg(float latitude_rad, float longitude_rad) { return {latitude_rad, longitude_rad}; }
char one_instant(float days_at_0h, float hhmm, const StationArg& station, MoonPosition& moon) {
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

void BM_lunar_chain_one_day(benchmark::State& state) {
  const auto clock = one_minute_clock();
  const StationArg station =
      station_arg(store(ext{45} * ext{rad_per_deg}), store(ext{90} * ext{rad_per_deg}));
  const float days_at_0h = day_number(7, 17, 1982);
  for (auto _ : state) {
    for (const float hhmm : clock) {
      MoonPosition moon;
      benchmark::DoNotOptimize(one_instant(days_at_0h, hhmm, station, moon));
      benchmark::DoNotOptimize(moon);
    }
  }
  state.SetItemsProcessed(state.iterations() * instants_per_day);
  // Seconds per instant, printed with its unit (for example "4.8us").
  state.counters["time_per_instant"] = benchmark::Counter(
      instants_per_day,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_lunar_chain_one_day);

}  // namespace
}  // namespace moontrack
