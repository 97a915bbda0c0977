// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/horizon_profile.h"

#include <algorithm>
#include <cmath>

namespace moontrack::plan {
namespace {

constexpr double full_turn_deg = 360.0;
constexpr double no_obstruction_deg = -90.0;
// The slope a step is counted as (degrees per degree).
constexpr double step_slope = 90.0;

double wrap_360(double az) {
  double w = std::fmod(az, full_turn_deg);
  if (w < 0.0) w += full_turn_deg;
  return w >= full_turn_deg ? 0.0 : w;
}

// The elevation on the line from `a` to `b`, `span` degrees of azimuth
// apart, `along` degrees past `a`.
double on_segment(const HorizonPoint& a, const HorizonPoint& b, double span, double along) {
  if (span <= 0.0) return b.el_deg;
  return a.el_deg + (b.el_deg - a.el_deg) * (along / span);
}

}  // namespace

double horizon_elevation_deg(const HorizonProfile& profile, double az_deg) {
  if (profile.empty()) return no_obstruction_deg;
  if (profile.size() == 1) return profile.front().el_deg;
  const double az = wrap_360(az_deg);
  // The first point beyond az; the segment ends there.
  const auto after = std::upper_bound(profile.begin(), profile.end(), az,
                                      [](double a, const HorizonPoint& p) { return a < p.az_deg; });
  if (after == profile.begin() || after == profile.end()) {
    // Between the last point and the first, through north.
    const HorizonPoint& last = profile.back();
    const HorizonPoint& first = profile.front();
    const double span = first.az_deg + full_turn_deg - last.az_deg;
    const double along = az >= last.az_deg ? az - last.az_deg : az + full_turn_deg - last.az_deg;
    return on_segment(last, first, span, along);
  }
  const HorizonPoint& b = *after;
  const HorizonPoint& a = *(after - 1);
  return on_segment(a, b, b.az_deg - a.az_deg, az - a.az_deg);
}

double horizon_steepest_slope(const HorizonProfile& profile) {
  if (profile.size() < 2) return 0.0;
  double steepest = 0.0;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const HorizonPoint& a = profile[i];
    const HorizonPoint& b = profile[(i + 1) % profile.size()];
    double span = b.az_deg - a.az_deg;
    if (i + 1 == profile.size()) span += full_turn_deg;
    const double rise = std::abs(b.el_deg - a.el_deg);
    steepest = std::max(steepest, span > 0.0 ? rise / span : (rise > 0.0 ? step_slope : 0.0));
  }
  return steepest;
}

double horizon_highest_deg(const HorizonProfile& profile) {
  double highest = no_obstruction_deg;
  for (const HorizonPoint& p : profile) highest = std::max(highest, p.el_deg);
  return highest;
}

}  // namespace moontrack::plan
