// SPDX-License-Identifier: GPL-3.0-or-later
// The plan asked for by the settings: the home station with its limits and
// horizon, and the DX stations of --dx and of the station files.
#pragma once

#include <string>
#include <vector>

#include "base/fault.h"
#include "live/live_settings.h"
#include "plan/plan_types.h"

namespace moontrack {

struct PlanInput {
  plan::PlanRequest request;
  std::vector<std::string> skipped;  // "FILE:LINE: skipped: why", each line that is no station
  std::vector<std::string> counts;   // "FILE: N lines skipped, M stations read", a file with skips
};

// Given: checked settings with a plan (settings.plan.days > 0), and the
//   plan's start (Unix seconds, UTC).
// Returns: the request, with what was skipped in the station files; or the
//   refusal of a station file or horizon file that cannot be read, or of a
//   horizon line.
// Notes:
//  1. The home station: its place, --height, --min-el and --horizon; the
//     --dx stations then the files' in order, each with its own minimum
//     elevation, else --dx-min-el, else --min-el, and its own height, else
//     --dx-height.
//  2. --freq, --dut1 and the refraction options as the live display takes
//     them.
Result<PlanInput> make_plan_request(const LiveSettings& settings, double from_s);

}  // namespace moontrack
