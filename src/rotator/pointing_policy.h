// SPDX-License-Identifier: GPL-3.0-or-later
// Where the rotator should point and whether a command goes out now: the
// Moon's refracted position plus the station's offset, in the rotator's
// representation and inside its limits, sent only when an axis has moved
// more than the step since the last command and only in the move seconds of
// the minute; below the minimum elevation the rotator holds, or parks.
#pragma once

#include <optional>
#include <vector>

#include "rotator/rotator_types.h"
#include "rotator/wrap_plan.h"

namespace moontrack::rotator {

enum class PointingMode {
  tracking,  // following the Moon
  holding,   // the Moon is below the minimum elevation: no commands
  parking,   // the Moon is below the minimum elevation: going to the park position
  positioning,  // the Moon is about to rise: going to where it will rise
};

struct PointingDecision {
  PointingMode mode = PointingMode::holding;
  std::optional<AzEl> wanted;  // where the rotator should be; none while holding
  bool send = false;           // a command for `wanted` goes out now
  bool limited = false;        // `wanted` was brought inside the limits
};

// True when `time_s` (seconds of POSIX UTC time) falls in one of `windows`;
// always true without any.
bool in_move_window(double time_s, const std::vector<MoveWindow>& windows);

// True when the controller holds `a` and `b` as one command: both axes the
// same at its resolution (degrees; 0: a controller of no known resolution,
// which holds only the same numbers). The controller rounds to its nearest
// step, halves to even, as the serial controllers' command format does.
bool same_at_resolution(const AzEl& a, const AzEl& b, double resolution_deg);

// The resolution of the controller as one reading shows it: 1 for a reading
// in whole degrees, 0.1 or 0.01 for one in tenths or hundredths, 0 for a
// finer one (degrees).
double reading_resolution_deg(const AzEl& reading);

// The decision at `time_s`, the time the command would go out, for the Moon at `moon` (refracted azimuth and
// elevation, degrees), given the last command sent (none after an open), the
// rotator's reading (none when not read) and the pass plan (may be empty).
// The azimuth follows the plan while it covers `time_s`, else stays nearest
// the last command, else nearest the reading. Limits that are not a range
// of finite numbers, or a wanted position that is not a pair of finite
// numbers, are never acted on: the decision is then to hold, marked as
// limited. Below the minimum elevation, from `positioning_from_s` on (when
// given) the rotator goes to where the Moon will rise next
// (next_rise_point), else it holds or parks.
PointingDecision decide_pointing(const PointingSettings& settings, const RotatorLimits& limits,
                                 const WrapPlan& plan, double time_s, const AzEl& moon,
                                 const std::optional<AzEl>& last_command, const std::optional<AzEl>& reading,
                                 std::optional<double> positioning_from_s = std::nullopt);

}  // namespace moontrack::rotator
