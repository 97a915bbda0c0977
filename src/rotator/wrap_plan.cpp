// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/wrap_plan.h"

#include <algorithm>
#include <cmath>

namespace moontrack::rotator {

namespace {

constexpr double full_turn_deg = 360.0;

// The samples with each azimuth moved by whole turns to lie within half a
// turn of the one before, the first in 0..360.
std::vector<AzimuthSample> unwound(const std::vector<AzimuthSample>& samples) {
  std::vector<AzimuthSample> path;
  path.reserve(samples.size());
  for (const auto& sample : samples) {
    double az = std::fmod(std::fmod(sample.az_deg, full_turn_deg) + full_turn_deg, full_turn_deg);
    if (!path.empty()) {
      const double before = path.back().az_deg;
      az += full_turn_deg * std::round((before - az) / full_turn_deg);
    }
    path.push_back({sample.time_s, az});
  }
  return path;
}

}  // namespace

WrapPlan plan_pass(const std::vector<AzimuthSample>& samples, const AxisRange& range,
                   std::optional<double> current_az_deg) {
  WrapPlan plan;
  if (samples.empty()) return plan;
  plan.path = unwound(samples);
  for (std::size_t i = 1; i < plan.path.size(); ++i) {
    plan.reach_s = std::max(plan.reach_s, plan.path[i].time_s - plan.path[i - 1].time_s);
  }
  const auto [low, high] = std::minmax_element(plan.path.begin(), plan.path.end(),
                                               [](const auto& a, const auto& b) { return a.az_deg < b.az_deg; });
  const double path_low = low->az_deg;
  const double path_high = high->az_deg;
  const double start = plan.path.front().az_deg;

  // Whole turns n with the path shifted by n turns inside the range.
  const double first_turn = std::ceil((range.min_deg - path_low) / full_turn_deg);
  const double last_turn = std::floor((range.max_deg - path_high) / full_turn_deg);
  double shift = 0.0;
  if (first_turn <= last_turn) {
    plan.fits = true;
    double best_score = 0.0;
    for (double n = first_turn; n <= last_turn; n += 1.0) {
      const double s = n * full_turn_deg;
      // Smaller is better: the way to the start, or minus the margin.
      const double score = current_az_deg ? std::fabs(start + s - *current_az_deg)
                                          : -std::min(path_low + s - range.min_deg, range.max_deg - path_high - s);
      if (n == first_turn || score < best_score) {
        best_score = score;
        shift = s;
      }
    }
  } else {
    // The path is wider than the range: keep the most samples inside.
    std::size_t best_inside = 0;
    const double lowest_turn = std::floor((range.min_deg - path_high) / full_turn_deg);
    const double highest_turn = std::ceil((range.max_deg - path_low) / full_turn_deg);
    for (double n = lowest_turn; n <= highest_turn; n += 1.0) {
      const double s = n * full_turn_deg;
      const auto inside = static_cast<std::size_t>(std::count_if(plan.path.begin(), plan.path.end(), [&](const auto& p) {
        return p.az_deg + s >= range.min_deg && p.az_deg + s <= range.max_deg;
      }));
      if (inside > best_inside) {
        best_inside = inside;
        shift = s;
      }
    }
  }
  for (auto& point : plan.path) point.az_deg += shift;
  return plan;
}

std::vector<AzimuthSample> sample_azimuths(double from_s, double to_s, double step_s,
                                           const std::function<double(double)>& az_at) {
  std::vector<AzimuthSample> samples;
  if (!(step_s > 0.0) || to_s < from_s) return samples;
  const auto steps = static_cast<long>(std::ceil((to_s - from_s) / step_s));
  for (long i = 0; i < steps; ++i) {
    const double t = from_s + step_s * static_cast<double>(i);
    samples.push_back({t, az_at(t)});
  }
  samples.push_back({to_s, az_at(to_s)});
  return samples;
}

std::optional<double> planned_azimuth(const WrapPlan& plan, double time_s) {
  if (plan.path.empty() || time_s < plan.path.front().time_s - plan.reach_s ||
      time_s > plan.path.back().time_s + plan.reach_s) {
    return std::nullopt;
  }
  const auto after = std::lower_bound(plan.path.begin(), plan.path.end(), time_s,
                                      [](const AzimuthSample& p, double t) { return p.time_s < t; });
  if (after == plan.path.end()) return plan.path.back().az_deg;
  if (after == plan.path.begin()) return after->az_deg;
  const auto before = std::prev(after);
  return (time_s - before->time_s <= after->time_s - time_s) ? before->az_deg : after->az_deg;
}

}  // namespace moontrack::rotator
