// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's days at the home station: each UTC day's moonrises and
// moonsets and the Sun's closest approach to the Moon that day.
#pragma once

#include <vector>

#include "plan/above_intervals.h"
#include "plan/daily_orientation.h"
#include "plan/plan_types.h"

namespace moontrack::plan {

// Given:
//   first_day_s, day_count  00:00 UTC of the first day and how many
//   moon_up     the intervals of the Moon's centre above the refracted
//               horizon at home, found over those whole days
//   orientations, home, the station's site
// Returns: the days. A rise is the opening of an interval that the span of
//   the days did not cut, a set its closing; each listed under the UTC day
//   it falls in.
// Note: the Sun-Moon angle (sun_and_phase's, from the home station) is
//   sampled every two hours of the day and its smallest value refined by
//   golden section, to within a minute of its instant.
std::vector<PlanDay> plan_days(double first_day_s, int day_count,
                               const std::vector<FoundInterval>& moon_up,
                               const DailyOrientation& orientations, const StationSite& home);

}  // namespace moontrack::plan
