// SPDX-License-Identifier: GPL-3.0-or-later
// The positions a rotator may be sent to: the limits a device reports checked
// against what any rotator can do, narrowed by the operator's ranges, and
// positions brought inside them.
#pragma once

#include <optional>
#include <string>

#include "base/fault.h"
#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// The widest ranges any rotator turns through, degrees: three turns of
// azimuth (as --az-range accepts) and elevation from the nadir to over the
// top (as --el-range accepts). Limits beyond these are not a rotator's.
inline constexpr AxisRange physical_az_range{-360.0, 720.0};
inline constexpr AxisRange physical_el_range{-90.0, 180.0};

// The limits a device reported, made usable.
struct CheckedLimits {
  RotatorLimits limits;
  std::string warning;  // empty, or what was clamped ("azimuth -inf to 450 degrees; using -360 to 450")
};

// Given: the limits `reported` by a rotator once open (the model's, a
// daemon's, or settings such as min_az given to the model).
// Returns: a device fault when a limit is not a number or a range's minimum
// lies above its maximum; else the limits with every end brought inside the
// physical ranges above, and a warning when one was.
// Notes: 1. An infinite or huge end (a daemon reporting max_az=1e30) is
// clamped, so the rotator is driven within three turns; nothing downstream
// loops over whole turns of a range wider than that.
Result<CheckedLimits> check_device_limits(const RotatorLimits& reported);

// True when Hamlib's model `model` sends a negative azimuth as the same
// azimuth plus a full turn: the controllers that speak the GS-232 commands
// (models 601 to 613) turn from 0 only, and their driver reports -180 as its
// least azimuth while it sends -10 as 350. Such a range is aliased: its
// negative part is the same physical positions as the top of the turn above
// 180, so nothing may be planned there (a path from 0 to -1 is sent as a
// jump from 0 to 359, the long way round).
bool aliases_negative_azimuth(int model);

// Given: the azimuth range `reported` by a model that aliases its negative
// azimuths (above).
// Returns: the range the controller physically turns: the reported one from
// 0 on (0 to 450 of -180 to 450). A range with no part below 0 is returned as
// it is; one wholly below 0 is the turn above it (-90 to -10: 270 to 350).
AxisRange unaliased_azimuth_range(const AxisRange& reported);

// True when `position` is a pair of finite numbers: nothing else is ever
// sent to a rotator.
bool finite_position(const AzEl& position);

// The model's limits `model` narrowed by `az_range` and `el_range` where
// given. Returns nothing when a range leaves no position of the model.
std::optional<RotatorLimits> narrow_limits(const RotatorLimits& model, const std::optional<AxisRange>& az_range,
                                           const std::optional<AxisRange>& el_range);

// The representation of azimuth `az_deg` (any turn) that lies in `range` and
// is nearest to `anchor_deg`. With no anchor, the one in 0..360 when the range
// holds it, else the one nearest the middle of the range. When no turn of the
// azimuth lies in the range (a range narrower than a full turn), the end of
// the range nearest to it on the circle. The work is a few steps whatever the
// numbers: whole turns are counted, not walked. A range or azimuth that is
// not finite gives a result that is not finite either (which is never sent).
double represent_azimuth(double az_deg, const AxisRange& range, std::optional<double> anchor_deg);

// `el_deg` brought inside `range`.
double clamp_elevation(double el_deg, const AxisRange& range);

}  // namespace moontrack::rotator
