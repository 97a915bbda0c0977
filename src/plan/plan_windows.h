// SPDX-License-Identifier: GPL-3.0-or-later
// Making a sked plan: the home station's Moon and each DX station's mutual
// windows over the coming days.
#pragma once

#include "plan/plan_types.h"

namespace moontrack::plan {

// Given: a request (its span from_s for days x 86400 s, the stations with
//   their minimum elevations, the home station's horizon profile).
// Returns: the plan: per UTC day the home station's rises, sets and the
//   Sun's nearness; the intervals of the Moon up and above the home limits;
//   each DX's mutual windows with their figures.
// Notes:
//  1. All elevations are refracted, as the live program shows them; a
//     window is open while min(el_home - max(min_el_home, horizon(az_home)),
//     el_dx - min_el_dx) > 0.
//  2. Windows are found by root finding, to under a second.
Plan plan_windows(const PlanRequest& request);

}  // namespace moontrack::plan
