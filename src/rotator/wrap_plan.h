// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a pass on a rotator whose azimuth range exceeds a full turn: the
// Moon's azimuth from rise to set is unwound into one continuous path and
// shifted by whole turns until the whole path lies inside the range, so the
// rotator never has to run back through its stop in the middle of the pass.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// The planned path: the samples' times with their azimuths in the rotator's
// representation (continuous from one sample to the next).
struct WrapPlan {
  std::vector<AzimuthSample> path;
  bool fits = false;    // the whole path lies inside the range
  std::optional<double> unwind_s;  // where it does not: when the rotator
                                   // unwinds, between two samples (s)
  double reach_s = 0.0; // the plan also holds this long before and after its
                        // ends: the widest spacing of its samples
};

// Plans the pass given by `samples` (time order, azimuths in any turn, each
// less than half a turn from the one before) for azimuth range `range`.
// Where several whole-turn shifts keep the path inside, the one whose start is
// nearest `current_az_deg` (the rotator's position) is taken, else the one
// with the widest margin to the stops. Where none does, the path is cut in
// two pieces that each fit, so the rotator unwinds once, the shortest way
// inside the range, at the moment an operator would choose: outside the
// mutual window where that can be, else at the lowest elevation of the
// samples either side, else the earliest. Where no cut will do, the shift
// that keeps the most samples inside.
// Notes: 1. A sample or range end that is not finite, or a range whose
// minimum lies above its maximum, gives an empty plan.
// 2. The work grows with the samples only (at most with their square where
// the path is wider than the range), never with the width of the range.
WrapPlan plan_pass(const std::vector<AzimuthSample>& samples, const AxisRange& range,
                   std::optional<double> current_az_deg);

// The azimuth `az_at(t)` sampled every `step_s` seconds from `from_s` to
// `to_s`, both ends included: the pass to plan, from its rise (or now) to its
// set. Nothing when the times are not finite or more than `most_samples`
// samples would be needed.
inline constexpr long most_samples = 100000;
std::vector<AzimuthSample> sample_azimuths(double from_s, double to_s, double step_s,
                                           const std::function<double(double)>& az_at);

// The planned azimuth at `time_s` (that of the nearest sample in time), or
// nothing when the plan is empty or `time_s` lies outside its span widened
// by its reach (the Moon may cross the minimum elevation up to a sample's
// spacing before the first sample above it).
std::optional<double> planned_azimuth(const WrapPlan& plan, double time_s);

}  // namespace moontrack::rotator
