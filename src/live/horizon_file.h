// SPDX-License-Identifier: GPL-3.0-or-later
// The home station's horizon profile for a plan: the local obstructions
// (trees, buildings, hills) as azimuth and elevation pairs, one a line.
#pragma once

#include <string>
#include <string_view>

#include "base/fault.h"
#include "plan/plan_types.h"

namespace moontrack {

// Given: a horizon file's text, `file_name` naming it in the refusal.
// Returns: the profile sorted by azimuth, or the refusal of the first line
//   that is no point ("FILE:LINE: why").
// Notes:
//  1. A line: the azimuth (0 to 360 degrees from north through east; 360
//     is north again) and the obstruction's elevation there (-5 to 90
//     degrees), apart by blanks or a comma.
//  2. '#' at the start of a line, after a blank or after a comma starts a
//     comment to the end of the line; blank and comment lines are no
//     points. A file of no points is no obstruction.
//  3. Points of one azimuth keep the file's order: a wall's edge is two
//     points at one azimuth.
Result<plan::HorizonProfile> read_horizon_text(std::string_view text, std::string_view file_name);

// Given: a horizon file's path. Returns: its profile, or the refusal of a
//   file that cannot be read ("FILE: cannot read: why") or of a line.
Result<plan::HorizonProfile> read_horizon_file(const std::string& path);

}  // namespace moontrack
