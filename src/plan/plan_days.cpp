// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/plan_days.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/sun_and_phase.h"
#include "plan/golden_extremum.h"

namespace moontrack::plan {
namespace {

// Builds the record of each UTC day in two passes: first its start and closest Sun-Moon angle,
// then the ends of the moon-up intervals are handed out to the days by index. The vector gets its
// full size at the outset, so the pointers used in the second pass stay valid.
constexpr double day_s = 86400.0;
constexpr double sun_sample_step_s = 7200.0;
constexpr double sun_tolerance_s = 60.0;

double sun_moon_deg(double t, const DailyOrientation& orientations, const StationSite& home) {
  const EarthOrientation& earth = orientations.at(t);
  const EarthMoon moon = moon_in_terrestrial_frame(t, earth);
  return sun_and_phase(moon, sun_in_terrestrial_frame(t, earth), home).sun_moon_angle_rad *
         rad_to_deg;
}

// The smallest Sun-Moon angle of the day starting at `start`.
double closest_sun(double start, const DailyOrientation& orientations, const StationSite& home) {
  // 86400 / 7200 gives 12 steps, so 13 samples, the last at the next day's 00:00.
  constexpr int samples = static_cast<int>(day_s / sun_sample_step_s);
  int best = 0;
  double best_deg = sun_moon_deg(start, orientations, home);
  for (int i = 1; i <= samples; ++i) {
    const double deg = sun_moon_deg(start + i * sun_sample_step_s, orientations, home);
    if (deg < best_deg) {
      best = i;
      best_deg = deg;
    }
  }
  // The bracket is the best sample's two neighbours, held within the day: best = 5 searches 8 h to
  // 12 h, best = 0 only 0 h to 2 h.
  const double a = start + std::max(0, best - 1) * sun_sample_step_s;
  const double b = start + std::min(samples, best + 1) * sun_sample_step_s;
  const double t = golden_extremum([&](double x) { return sun_moon_deg(x, orientations, home); },
                                   a, b, false, sun_tolerance_s);
  // The search returns the middle of its last bracket, so a minimum right at the day's start or
  // end can be lower in the samples.
  return std::min(best_deg, sun_moon_deg(t, orientations, home));
}

}  // namespace

std::vector<PlanDay> plan_days(double first_day_s, int day_count,
                               const std::vector<FoundInterval>& moon_up,
                               const DailyOrientation& orientations, const StationSite& home) {
  std::vector<PlanDay> days(static_cast<std::size_t>(std::max(0, day_count)));
  for (std::size_t d = 0; d < days.size(); ++d) {
    PlanDay& day = days[d];
    day.start_s = first_day_s + static_cast<double>(d) * day_s;
    day.min_sun_moon_deg = closest_sun(day.start_s, orientations, home);
    day.sun_near_moon = day.min_sun_moon_deg < sun_near_moon_deg;
  }
  const auto day_of = [&](double t) -> PlanDay* {
    // Floor sends an instant just before the first day to -1, where a plain cast would give day 0.
    // One exactly at the end of the last day gets null and is not listed.
    const double d = std::floor((t - first_day_s) / day_s);
    if (d < 0.0 || d >= static_cast<double>(days.size())) return nullptr;
    return &days[static_cast<std::size_t>(d)];
  };
  for (const FoundInterval& up : moon_up) {
    if (!up.open_at_start) {
      if (PlanDay* day = day_of(up.from_s)) day->rises_s.push_back(up.from_s);
    }
    if (!up.open_at_end) {
      if (PlanDay* day = day_of(up.to_s)) day->sets_s.push_back(up.to_s);
    }
  }
  return days;
}

}  // namespace moontrack::plan
