// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/wrap_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    AzimuthSample point = sample;
    point.az_deg = az;
    path.push_back(point);
  }
  return path;
}

// True when every number of the pass and the range is finite and the range
// is not inverted: nothing else can be planned.
bool usable(const std::vector<AzimuthSample>& samples, const AxisRange& range) {
  if (!std::isfinite(range.min_deg) || !std::isfinite(range.max_deg) || range.min_deg > range.max_deg) return false;
  return std::all_of(samples.begin(), samples.end(),
                     [](const auto& s) { return std::isfinite(s.time_s) && std::isfinite(s.az_deg); });
}


// The whole turns that put every azimuth of `low`..`high` inside `range`, as
// the first and last; first > last when none does.
std::pair<double, double> fitting_turns(double low, double high, const AxisRange& range) {
  return {std::ceil((range.min_deg - low) / full_turn_deg), std::floor((range.max_deg - high) / full_turn_deg)};
}

// Of the whole turns first..last, the one nearest `turn` (in turns).
double nearest_turn(double turn, double first, double last) {
  return std::clamp(std::round(turn), first, last);
}

// Where a path that does not fit whole unwinds: before sample `at` the path
// is shifted by `before_deg`, from it on by `after_deg`.
struct Unwind {
  std::size_t at = 0;
  double before_deg = 0.0;
  double after_deg = 0.0;
};

// The one unwind that lets both pieces of `path` fit `range`, at the moment
// that costs least: outside the mutual window where any such moment is,
// then at the lowest elevation, then the earliest. The piece before keeps the
// turn nearest the rotator (else the widest margin), the piece after the turn
// nearest the end of the piece before, so the unwind is the shortest way
// inside the range. Nothing when no single unwind will do.
std::optional<Unwind> best_unwind(const std::vector<AzimuthSample>& path, const AxisRange& range,
                                  bool toward_current, double current) {
  const std::size_t n = path.size();
  if (n < 2) return std::nullopt;
  // The lowest and highest azimuth of every piece from the end.
  std::vector<double> tail_low(n), tail_high(n);
  tail_low[n - 1] = tail_high[n - 1] = path[n - 1].az_deg;
  for (std::size_t i = n - 1; i-- > 0;) {
    tail_low[i] = std::min(tail_low[i + 1], path[i].az_deg);
    tail_high[i] = std::max(tail_high[i + 1], path[i].az_deg);
  }
  std::optional<Unwind> best;
  std::pair<bool, double> best_cost{true, 0.0};
  double head_low = path[0].az_deg;
  double head_high = path[0].az_deg;
  for (std::size_t at = 1; at < n; ++at) {
    // The piece before is path[0..at), the piece after path[at..n).
    const double low = head_low;
    const double high = head_high;
    head_low = std::min(head_low, path[at].az_deg);
    head_high = std::max(head_high, path[at].az_deg);
    const auto [head_first, head_last] = fitting_turns(low, high, range);
    const auto [tail_first, tail_last] = fitting_turns(tail_low[at], tail_high[at], range);
    if (head_first > head_last || tail_first > tail_last) continue;
    const std::pair<bool, double> cost{path[at - 1].mutual || path[at].mutual,
                                       std::max(path[at - 1].el_deg, path[at].el_deg)};
    if (best && !(cost < best_cost)) continue;
    const double head_best =
        toward_current ? (current - path[0].az_deg) / full_turn_deg
                       : (0.5 * (range.min_deg - low) + 0.5 * (range.max_deg - high)) / full_turn_deg;
    const double before = nearest_turn(head_best, head_first, head_last) * full_turn_deg;
    const double end_before = path[at - 1].az_deg + before;
    const double after =
        nearest_turn((end_before - path[at].az_deg) / full_turn_deg, tail_first, tail_last) * full_turn_deg;
    best = Unwind{at, before, after};
    best_cost = cost;
  }
  return best;
}

}  // namespace

WrapPlan plan_pass(const std::vector<AzimuthSample>& samples, const AxisRange& range,
                   std::optional<double> current_az_deg) {
  WrapPlan plan;
  if (samples.empty() || !usable(samples, range)) return plan;
  // A rotator's position that is not finite is no guide.
  const bool toward_current = current_az_deg.has_value() && std::isfinite(current_az_deg.value_or(0.0));
  const double current = current_az_deg.value_or(0.0);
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
    // Smaller is better: the way to the start, or minus the margin. Either
    // score falls to a least value at `best_at` (in turns) and rises beyond
    // it, so the best whole turn is one of the two either side of it, which
    // keeps the work the same for a range of any width. Of two as good, the
    // lower turn.
    const auto score = [&](double s) {
      return toward_current ? std::fabs(start + s - current)
                            : -std::min(path_low + s - range.min_deg, range.max_deg - path_high - s);
    };
    const double best_at = toward_current
                               ? (current - start) / full_turn_deg
                               : (0.5 * (range.min_deg - path_low) + 0.5 * (range.max_deg - path_high)) / full_turn_deg;
    const double below = std::floor(best_at);
    double best_score = 0.0;
    bool first = true;
    for (const double turn : {below, below + 1.0}) {
      const double s = std::clamp(turn, first_turn, last_turn) * full_turn_deg;
      const double candidate = score(s);
      if (first || candidate < best_score) {
        best_score = candidate;
        shift = s;
        first = false;
      }
    }
  } else if (const auto unwind = best_unwind(plan.path, range, toward_current, current)) {
    // The path is wider than the range but two pieces of it fit: the rotator
    // unwinds once, between them.
    for (std::size_t i = 0; i < plan.path.size(); ++i) {
      plan.path[i].az_deg += i < unwind->at ? unwind->before_deg : unwind->after_deg;
    }
    plan.unwind_s = 0.5 * plan.path[unwind->at - 1].time_s + 0.5 * plan.path[unwind->at].time_s;
    return plan;
  } else {
    // Not even in two pieces: keep the most samples inside. Each
    // step of the unwound path is at most half a turn, so the turns that put
    // any sample inside are at most one more than the samples; the count is
    // taken as a whole number, so that turns too large to tell apart by
    // adding one are not walked for ever.
    std::size_t best_inside = 0;
    const double lowest_turn = std::floor((range.min_deg - path_high) / full_turn_deg);
    const double highest_turn = std::ceil((range.max_deg - path_low) / full_turn_deg);
    const double most_turns = static_cast<double>(plan.path.size()) + 2.0;
    const double span = highest_turn - lowest_turn;
    const auto turns = static_cast<std::size_t>(span >= 0.0 ? std::min(span, most_turns) : 0.0);
    for (std::size_t k = 0; k <= turns; ++k) {
      const double s = (lowest_turn + static_cast<double>(k)) * full_turn_deg;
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
  if (!std::isfinite(from_s) || !std::isfinite(to_s) || !(step_s > 0.0) || to_s < from_s) return samples;
  const double steps = std::ceil((to_s - from_s) / step_s);
  if (!(steps <= static_cast<double>(most_samples))) return samples;
  const auto count = static_cast<long>(steps);
  for (long i = 0; i < count; ++i) {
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
