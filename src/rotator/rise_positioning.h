// SPDX-License-Identifier: GPL-3.0-or-later
// Where the rotator waits for the Moon to rise: the first point of the
// planned pass ahead, in the turn the plan chose, at the minimum elevation,
// so that it is on the Moon when it comes up instead of starting from the
// park position.
#pragma once

#include <optional>

#include "rotator/rotator_types.h"
#include "rotator/wrap_plan.h"

namespace moontrack::rotator {

struct RisePoint {
  double rise_s = 0.0;  // when the Moon reaches the minimum elevation (POSIX UTC seconds)
  AzEl position;        // where the rotator should then point
  bool limited = false; // the elevation was brought inside the limits
};

// Given: the pass plan (azimuths with the offset, in the rotator's
// representation), the instant `time_s`, the operator's settings and the
// limits in force.
// Returns: the first planned sample at or after `time_s` with the azimuth the
// plan gives it and the minimum elevation plus the elevation offset, brought
// inside the elevation limits; nothing when the plan has no sample from
// `time_s` on.
std::optional<RisePoint> next_rise_point(const WrapPlan& plan, double time_s, const PointingSettings& settings,
                                         const RotatorLimits& limits);

}  // namespace moontrack::rotator
