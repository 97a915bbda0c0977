// SPDX-License-Identifier: GPL-3.0-or-later
// The positions a rotator may be sent to: the model's limits narrowed by the
// operator's ranges, and positions brought inside them.
#pragma once

#include <optional>

#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// The model's limits `model` narrowed by `az_range` and `el_range` where
// given. Returns nothing when a range leaves no position of the model.
std::optional<RotatorLimits> narrow_limits(const RotatorLimits& model, const std::optional<AxisRange>& az_range,
                                           const std::optional<AxisRange>& el_range);

// The representation of azimuth `az_deg` (any turn) that lies in `range` and
// is nearest to `anchor_deg`. With no anchor, the one in 0..360 when the range
// holds it, else the one nearest the middle of the range. When no turn of the
// azimuth lies in the range (a range narrower than a full turn), the end of
// the range nearest to it on the circle.
double represent_azimuth(double az_deg, const AxisRange& range, std::optional<double> anchor_deg);

// `el_deg` brought inside `range`.
double clamp_elevation(double el_deg, const AxisRange& range);

}  // namespace moontrack::rotator
