// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotator_limits.h"

#include <algorithm>
#include <cmath>

namespace moontrack::rotator {

namespace {

constexpr double full_turn_deg = 360.0;

std::optional<AxisRange> intersect(const AxisRange& a, const std::optional<AxisRange>& b) {
  if (!b) return a;
  const AxisRange both{std::max(a.min_deg, b->min_deg), std::min(a.max_deg, b->max_deg)};
  if (both.min_deg > both.max_deg) return std::nullopt;
  return both;
}

// The distance on the circle between two azimuths, 0..180.
double circle_distance(double a_deg, double b_deg) {
  const double d = std::fmod(std::fabs(a_deg - b_deg), full_turn_deg);
  return std::min(d, full_turn_deg - d);
}

}  // namespace

std::optional<RotatorLimits> narrow_limits(const RotatorLimits& model, const std::optional<AxisRange>& az_range,
                                           const std::optional<AxisRange>& el_range) {
  const auto az = intersect(model.az, az_range);
  const auto el = intersect(model.el, el_range);
  if (!az || !el) return std::nullopt;
  return RotatorLimits{*az, *el};
}

double represent_azimuth(double az_deg, const AxisRange& range, std::optional<double> anchor_deg) {
  // The turns of the azimuth that lie in the range, lowest first.
  const double lowest = az_deg + full_turn_deg * std::ceil((range.min_deg - az_deg) / full_turn_deg);
  if (lowest > range.max_deg) {
    return circle_distance(az_deg, range.min_deg) <= circle_distance(az_deg, range.max_deg) ? range.min_deg
                                                                                              : range.max_deg;
  }
  double target = 0.0;
  if (anchor_deg) {
    target = *anchor_deg;
  } else {
    const double plain = std::fmod(std::fmod(az_deg, full_turn_deg) + full_turn_deg, full_turn_deg);
    if (plain >= range.min_deg && plain <= range.max_deg) return plain;
    target = 0.5 * (range.min_deg + range.max_deg);
  }
  double best = lowest;
  for (double candidate = lowest + full_turn_deg; candidate <= range.max_deg; candidate += full_turn_deg) {
    if (std::fabs(candidate - target) < std::fabs(best - target)) best = candidate;
  }
  return best;
}

double clamp_elevation(double el_deg, const AxisRange& range) {
  return std::clamp(el_deg, range.min_deg, range.max_deg);
}

}  // namespace moontrack::rotator
