// SPDX-License-Identifier: GPL-3.0-or-later
// The comma-separated lines: a header of column names with their units,
// then one record per update. Times in ISO 8601 UTC, angles in degrees,
// frequencies in Hz, distances in km. A value that does not exist (no DX,
// no rise within the search span) is an empty field. Local times are ISO
// 8601 with their offset: the system's zone, and the DX's by its longitude.
#pragma once

#include <string>

#include "live/live_state.h"

namespace moontrack {

// The header line, without its line end.
std::string record_header();

// One record, without its line end.
std::string record_line(const LiveState& s);

}  // namespace moontrack
