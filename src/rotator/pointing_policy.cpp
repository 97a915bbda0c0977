// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/pointing_policy.h"

#include <algorithm>
#include <cmath>

#include "rotator/rise_positioning.h"
#include "rotator/rotator_limits.h"

namespace moontrack::rotator {

namespace {

constexpr double seconds_per_minute = 60.0;

// True when `wanted` differs from `last` by more than `step` on either axis.
bool beyond_step(const AzEl& wanted, const std::optional<AzEl>& last, double step_deg) {
  if (!last) return true;
  return std::fabs(wanted.az_deg - last->az_deg) > step_deg || std::fabs(wanted.el_deg - last->el_deg) > step_deg;
}

bool usable_range(const AxisRange& range) {
  return std::isfinite(range.min_deg) && std::isfinite(range.max_deg) && range.min_deg <= range.max_deg;
}

}  // namespace

namespace {

bool in_one_window(int second, const MoveWindow& window) {
  if (window.first_second <= window.last_second) {
    return second >= window.first_second && second <= window.last_second;
  }
  return second >= window.first_second || second <= window.last_second;
}

}  // namespace

bool in_move_window(double time_s, const std::vector<MoveWindow>& windows) {
  if (windows.empty()) return true;
  if (!std::isfinite(time_s)) return false;
  return std::any_of(windows.begin(), windows.end(), [time_s](const MoveWindow& w) {
    // fmod is exact, so the second is right for any time; a time just
    // before a cycle's end may round up to its length when brought from
    // below zero.
    const double cycle = w.cycle_seconds > 0 ? static_cast<double>(w.cycle_seconds) : seconds_per_minute;
    double into_cycle = std::fmod(time_s, cycle);
    if (into_cycle < 0.0) into_cycle += cycle;
    const int second = std::min(static_cast<int>(std::floor(into_cycle)), static_cast<int>(cycle) - 1);
    return in_one_window(second, w);
  });
}

bool same_at_resolution(const AzEl& a, const AzEl& b, double resolution_deg) {
  if (!(resolution_deg > 0.0)) return a.az_deg == b.az_deg && a.el_deg == b.el_deg;
  const auto held = [resolution_deg](double deg) { return std::nearbyint(deg / resolution_deg); };
  return held(a.az_deg) == held(b.az_deg) && held(a.el_deg) == held(b.el_deg);
}

double reading_resolution_deg(const AzEl& reading) {
  // A reading printed in whole degrees or tenths and read back as a double
  // is within rounding of a multiple; a finer reading is further off.
  constexpr double candidates[] = {1.0, 0.1, 0.01};
  for (const double step : candidates) {
    const auto on_step = [step](double deg) {
      const double steps = deg / step;
      return std::fabs(steps - std::round(steps)) < 1e-6;
    };
    if (on_step(reading.az_deg) && on_step(reading.el_deg)) return step;
  }
  return 0.0;
}

PointingDecision decide_pointing(const PointingSettings& settings, const RotatorLimits& limits,
                                 const WrapPlan& plan, double time_s, const AzEl& moon,
                                 const std::optional<AzEl>& last_command, const std::optional<AzEl>& reading,
                                 std::optional<double> positioning_from_s) {
  PointingDecision decision;
  if (!usable_range(limits.az) || !usable_range(limits.el)) {
    // Limits that are not a range of numbers point nowhere: hold.
    decision.limited = true;
    return decision;
  }
  AzEl wanted;
  const auto rise = moon.el_deg < settings.min_el_deg && positioning_from_s && time_s >= *positioning_from_s
                        ? next_rise_point(plan, time_s, settings, limits)
                        : std::nullopt;
  if (rise) {
    decision.mode = PointingMode::positioning;
    wanted = rise->position;
    decision.limited = rise->limited;
  } else if (moon.el_deg < settings.min_el_deg) {
    if (!settings.park) return decision;
    decision.mode = PointingMode::parking;
    wanted = *settings.park;
    const double az = std::max(limits.az.min_deg, std::min(wanted.az_deg, limits.az.max_deg));
    decision.limited = az != wanted.az_deg;
    wanted.az_deg = az;
  } else {
    decision.mode = PointingMode::tracking;
    const double az = moon.az_deg + settings.offset.az_deg;
    std::optional<double> anchor = planned_azimuth(plan, time_s);
    if (!anchor && last_command) anchor = last_command->az_deg;
    if (!anchor && reading) anchor = reading->az_deg;
    wanted.az_deg = represent_azimuth(az, limits.az, anchor);
    // Any whole turn of the azimuth is the same direction; a different one
    // means the range held none of them.
    const double turns = (wanted.az_deg - az) / 360.0;
    decision.limited = std::fabs(turns - std::round(turns)) > 1e-9;
    wanted.el_deg = moon.el_deg + settings.offset.el_deg;
  }
  const double el = clamp_elevation(wanted.el_deg, limits.el);
  decision.limited = decision.limited || el != wanted.el_deg;
  wanted.el_deg = el;
  if (!finite_position(wanted)) {
    // A Moon or an offset that is not a number points nowhere either.
    decision.mode = PointingMode::holding;
    decision.limited = true;
    return decision;
  }
  decision.wanted = wanted;
  decision.send = beyond_step(wanted, last_command, settings.step_deg) && in_move_window(time_s, settings.move_windows);
  return decision;
}

}  // namespace moontrack::rotator
