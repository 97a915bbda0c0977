// SPDX-License-Identifier: GPL-3.0-or-later
// The chart in a build without cairo: named, refused.
#include "chart/plan_chart.h"

namespace moontrack::chart {

bool chart_support_built() { return false; }

std::optional<Fault> write_plan_chart(const plan::Plan&, const std::string& path) {
  return Fault::usage("--chart " + path + ": this build draws no charts (Debian: libcairo2-dev)");
}

}  // namespace moontrack::chart
