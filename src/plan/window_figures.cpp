// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/window_figures.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/sun_and_phase.h"
#include "plan/golden_extremum.h"

namespace moontrack::plan {
namespace {

// Works out a window's figures in two independent steps. The peak elevation comes from coarse
// samples that pick a bracket for golden-section search; the rest comes from the ephemeris at two
// instants, the window's middle and its opening, each with the orientation of its own UTC day.
constexpr double sample_step_s = 1800.0;
constexpr double peak_tolerance_s = 1.0;

}  // namespace

double highest_elevation_deg(const StationSky& sky, double from_s, double to_s) {
  // The samples: both ends and every half hour between.
  const auto count =
      static_cast<std::size_t>(std::max(1.0, std::ceil((to_s - from_s) / sample_step_s)));
  // A 5000 s interval gets 3 steps of about 1667 s; the minimum of one step keeps an empty
  // interval from dividing by zero.
  const double step = (to_s - from_s) / static_cast<double>(count);
  std::size_t best = 0;
  double best_el = sky.elevation(from_s);
  for (std::size_t i = 1; i <= count; ++i) {
    const double el = sky.elevation(from_s + static_cast<double>(i) * step);
    if (el > best_el) {
      best = i;
      best_el = el;
    }
  }
  const double a = from_s + static_cast<double>(best > 0 ? best - 1 : 0) * step;
  // When the last sample is best, best + 1 lies past the interval, so the bracket is cut at to_s.
  const double b = std::min(to_s, from_s + static_cast<double>(best + 1) * step);
  const double peak = golden_extremum([&](double t) { return sky.elevation(t); }, a, b, true,
                                      peak_tolerance_s);
  best_el = std::max(best_el, sky.elevation(peak));
  // The search compares geometric elevations and refraction is applied once to the winner, which
  // relies on the refracted elevation rising with the geometric one.
  return refracted_elevation(best_el, sky.site().height_m, sky.refraction()) * rad_to_deg;
}

Window with_window_figures(Window w, const DailyOrientation& orientations,
                           const StationSite& home, const StationSite& dx,
                           const PlanRequest& request) {
  const double middle = 0.5 * (w.open_s + w.close_s);
  const EarthOrientation& earth_middle = orientations.at(middle);
  const EarthMoon moon = moon_in_terrestrial_frame(middle, earth_middle);
  const TopocentricMoon here = topocentric_moon(moon, home, request.refraction);
  // Two-way loss grows with the fourth power of distance, hence 40: 0 dB at the perigee distance,
  // about 1.7 dB when 10% farther.
  w.path_loss_change_db = 40.0 * std::log10(here.distance_m / (perigee_distance_km * 1e3));
  const EarthSun sun = sun_in_terrestrial_frame(middle, earth_middle);
  w.sun_moon_deg = sun_and_phase(moon, sun, home).sun_moon_angle_rad * rad_to_deg;
  w.dec_deg = geocentric_angles(moon).dec_rad * rad_to_deg;

  const EarthMoon at_open = moon_in_terrestrial_frame(w.open_s, orientations.at(w.open_s));
  const double rr_home = topocentric_moon(at_open, home, request.refraction).range_rate_m_s;
  const double rr_dx = topocentric_moon(at_open, dx, request.refraction).range_rate_m_s;
  const double f_hz = request.freq_mhz * 1e6;
  // A shrinking range has a negative rate, so the minus makes approach positive: -300 m/s at 1296
  // MHz gives about +2594 Hz.
  w.self_doppler_hz = -2.0 * f_hz * rr_home / light_speed_m_s;
  // The DX's signal covers each station's leg once, so the two rates add where the own echo
  // doubles one.
  w.dx_doppler_hz = -f_hz * (rr_home + rr_dx) / light_speed_m_s;
  return w;
}

}  // namespace moontrack::plan
