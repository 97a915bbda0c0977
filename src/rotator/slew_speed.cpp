// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/slew_speed.h"

#include <algorithm>
#include <cmath>

namespace moontrack::rotator {

namespace {

constexpr double least_span_deg = 5.0;
constexpr double longest_span_s = 10.0;
constexpr double margin_factor = 1.25;
constexpr double margin_s = 10.0;

}  // namespace

void SlewSpeed::Axis::observe(double device_s, double deg) {
  if (!std::isfinite(device_s) || !std::isfinite(deg)) return;
  const double span_s = device_s - from_s;
  // A repeated time is ignored, as it would divide by zero; a time that runs backwards starts the
  // span afresh.
  if (!started || !(span_s > 0.0)) {
    if (!started || span_s < 0.0) {
      started = true;
      from_s = device_s;
      from_deg = deg;
    }
    return;
  }
  const double moved = std::fabs(deg - from_deg);
  if (moved >= least_span_deg && span_s <= longest_span_s) {
    const double measured = moved / span_s;
    // The first measurement replaces the default even when slower. From 0 degrees at 0 s, 3 at 2 s
    // is too near; 6 at 4 s gives 1.5 degrees a second.
    speed = std::max(speed.value_or(0.0), measured);
  }
  if (moved >= least_span_deg || span_s > longest_span_s) {
    from_s = device_s;
    from_deg = deg;
  }
}

void SlewSpeed::observe(double device_s, const AzEl& position) {
  az_.observe(device_s, position.az_deg);
  el_.observe(device_s, position.el_deg);
}

// At the default speeds, 90 degrees of azimuth (90 s) and 10 of elevation (20 s) give 1.25 * 90 +
// 10 = 122.5 s.
double SlewSpeed::seconds_between(const AzEl& from, const AzEl& to) const {
  const double az_s = std::fabs(to.az_deg - from.az_deg) / az_deg_s();
  const double el_s = std::fabs(to.el_deg - from.el_deg) / el_deg_s();
  return margin_factor * std::max(az_s, el_s) + margin_s;
}

}  // namespace moontrack::rotator
