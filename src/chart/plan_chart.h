// SPDX-License-Identifier: GPL-3.0-or-later
// A sked plan as a chart: the days across, the hours of UTC down, the home
// station's Moon shaded, each DX's mutual windows as bars in its own colour,
// readable when printed in grey.
#pragma once

#include <optional>
#include <string>

#include "base/fault.h"
#include "plan/plan_types.h"

namespace moontrack::chart {

// True where this build can draw charts.
bool chart_support_built();

// Given: a plan, and the chart file's path, ending in .svg or .png.
// Returns: nothing when the chart was written whole, else the fault (the
//   path and the reason).
// Notes:
//  1. The file is written under a temporary name in the same folder and
//     renamed into place: a failed write leaves no partial file, and an
//     existing file is replaced only by a whole chart.
std::optional<Fault> write_plan_chart(const plan::Plan& plan, const std::string& path);

}  // namespace moontrack::chart
