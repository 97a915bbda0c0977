// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotator_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

// "-inf to 450".
std::string range_text(const AxisRange& range) {
  char text[64];
  std::snprintf(text, sizeof text, "%g to %g", range.min_deg, range.max_deg);
  return text;
}

// "azimuth limits -inf to 450 degrees".
std::string limits_text(const char* axis, const AxisRange& range) {
  return std::string(axis) + " limits " + range_text(range) + " degrees";
}

// One axis of check_device_limits: the fault, or the range clamped into
// `physical` with what was clamped appended to `warning`.
Result<AxisRange> check_axis(const char* axis, const AxisRange& reported, const AxisRange& physical,
                             std::string& warning) {
  if (std::isnan(reported.min_deg) || std::isnan(reported.max_deg)) {
    return Fault::device("it reports " + limits_text(axis, reported) + ", which are not numbers");
  }
  if (reported.min_deg > reported.max_deg) {
    return Fault::device("it reports " + limits_text(axis, reported) + ", the least above the greatest");
  }
  if (reported.max_deg < physical.min_deg || reported.min_deg > physical.max_deg) {
    return Fault::device("it reports " + limits_text(axis, reported) + ", outside any rotator's " +
                         range_text(physical));
  }
  const AxisRange clamped{std::clamp(reported.min_deg, physical.min_deg, physical.max_deg),
                          std::clamp(reported.max_deg, physical.min_deg, physical.max_deg)};
  if (clamped.min_deg != reported.min_deg || clamped.max_deg != reported.max_deg) {
    warning += (warning.empty() ? "" : "; ") + limits_text(axis, reported) + ", using " + range_text(clamped);
  }
  return clamped;
}

}  // namespace

Result<CheckedLimits> check_device_limits(const RotatorLimits& reported) {
  std::string warning;
  const auto az = check_axis("azimuth", reported.az, physical_az_range, warning);
  if (!az) return az.fault();
  const auto el = check_axis("elevation", reported.el, physical_el_range, warning);
  if (!el) return el.fault();
  if (!warning.empty()) warning = "rotator reports " + warning;
  return CheckedLimits{{*az, *el}, warning};
}

bool aliases_negative_azimuth(int model) {
  constexpr int first_gs232_model = 601;
  constexpr int last_gs232_model = 613;
  return model >= first_gs232_model && model <= last_gs232_model;
}

AxisRange unaliased_azimuth_range(const AxisRange& reported) {
  if (reported.min_deg >= 0.0) return reported;
  if (reported.max_deg >= 0.0) return {0.0, reported.max_deg};
  return {reported.min_deg + full_turn_deg, reported.max_deg + full_turn_deg};
}

bool finite_position(const AzEl& position) {
  return std::isfinite(position.az_deg) && std::isfinite(position.el_deg);
}

std::optional<RotatorLimits> narrow_limits(const RotatorLimits& model, const std::optional<AxisRange>& az_range,
                                           const std::optional<AxisRange>& el_range) {
  const auto az = intersect(model.az, az_range);
  const auto el = intersect(model.el, el_range);
  if (!az || !el) return std::nullopt;
  return RotatorLimits{*az, *el};
}

double represent_azimuth(double az_deg, const AxisRange& range, std::optional<double> anchor_deg) {
  if (!std::isfinite(az_deg) || !std::isfinite(range.min_deg) || !std::isfinite(range.max_deg) ||
      range.min_deg > range.max_deg) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The turns of the azimuth that lie in the range, lowest first.
  const double lowest = az_deg + full_turn_deg * std::ceil((range.min_deg - az_deg) / full_turn_deg);
  if (lowest > range.max_deg) {
    return circle_distance(az_deg, range.min_deg) <= circle_distance(az_deg, range.max_deg) ? range.min_deg
                                                                                              : range.max_deg;
  }
  double target = 0.0;
  if (anchor_deg && std::isfinite(*anchor_deg)) {
    target = *anchor_deg;
  } else {
    const double plain = std::fmod(std::fmod(az_deg, full_turn_deg) + full_turn_deg, full_turn_deg);
    if (plain >= range.min_deg && plain <= range.max_deg) return plain;
    target = 0.5 * range.min_deg + 0.5 * range.max_deg;
  }
  // The turn nearest the target, counted rather than walked: the distance is
  // least at one of the two whole turns either side of where the target
  // lies; of two as near, the lower (as a walk from the lowest would keep).
  const double further_turns = std::floor((range.max_deg - lowest) / full_turn_deg);
  const double near_turn = std::floor((target - lowest) / full_turn_deg);
  double best = lowest;
  for (const double turn : {near_turn, near_turn + 1.0}) {
    const double candidate = lowest + full_turn_deg * std::clamp(turn, 0.0, further_turns);
    if (std::fabs(candidate - target) < std::fabs(best - target)) best = candidate;
  }
  return best;
}

double clamp_elevation(double el_deg, const AxisRange& range) {
  // Not std::clamp: limits that are not numbers or inverted must not be
  // undefined behaviour here (the result is then checked as not finite).
  return std::max(range.min_deg, std::min(el_deg, range.max_deg));
}

}  // namespace moontrack::rotator
