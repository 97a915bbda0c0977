// SPDX-License-Identifier: GPL-3.0-or-later
// The live program with --plan: the coming days' windows with the DX
// stations, written once (a table on a terminal, lines otherwise, a chart
// with --chart), then the end. No screen, no rotator, no rig, no input.
#pragma once

#include "live/live_settings.h"

namespace moontrack {

// Given: checked settings with a plan; `program_name` to start each message
//   on standard error.
// Returns: the exit status: 0 when the plan (and the chart) were written;
//   2 when a station file or the horizon cannot be read or a horizon line
//   is no point; 1 when standard output or the chart failed.
// Notes:
//  1. Each station-file line that is no station is said on standard error
//     before the plan; each file's count of them after it.
int run_plan(const LiveSettings& settings, const char* program_name);

}  // namespace moontrack
