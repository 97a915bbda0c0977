// SPDX-License-Identifier: GPL-3.0-or-later
// The home station's local obstructions read off at an azimuth: the profile
// is a list of points, the obstruction's elevation between them a straight
// line in azimuth, the last point joined to the first through north.
#pragma once

#include "plan/plan_types.h"

namespace moontrack::plan {

// Given:
//   profile  the points, sorted by azimuth in [0, 360)
//   az_deg   the azimuth (degrees, any value: taken modulo 360)
// Returns: the obstruction's elevation there (degrees); -90 for an empty
//   profile (nothing in the way).
// Notes:
//  1. One point: its elevation all round.
//  2. Two points at the same azimuth: a step there; the later point holds
//     from it on.
double horizon_elevation_deg(const HorizonProfile& profile, double az_deg);

// Given: a profile. Returns: the largest rate of its elevation with azimuth
// (degrees of elevation per degree of azimuth, >= 0), for searches that
// bound how fast the limit can move; 0 for an empty or a one-point profile.
// Note: a step (two points at one azimuth) counts as a slope of 90.
double horizon_steepest_slope(const HorizonProfile& profile);

// Given: a profile. Returns: its highest elevation (degrees), -90 when empty.
double horizon_highest_deg(const HorizonProfile& profile);

}  // namespace moontrack::plan
