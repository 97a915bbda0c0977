// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rise_positioning.h"

#include <algorithm>

#include "rotator/rotator_limits.h"

namespace moontrack::rotator {

std::optional<RisePoint> next_rise_point(const WrapPlan& plan, double time_s, const PointingSettings& settings,
                                         const RotatorLimits& limits) {
  const auto next = std::lower_bound(plan.path.begin(), plan.path.end(), time_s,
                                     [](const AzimuthSample& p, double t) { return p.time_s < t; });
  if (next == plan.path.end()) return std::nullopt;
  RisePoint point;
  point.rise_s = next->time_s;
  const double el = settings.min_el_deg + settings.offset.el_deg;
  // A plan that does not fit the range whole may hold azimuths beyond it.
  point.position = {represent_azimuth(next->az_deg, limits.az, next->az_deg), clamp_elevation(el, limits.el)};
  point.limited = point.position.el_deg != el;
  return point;
}

}  // namespace moontrack::rotator
