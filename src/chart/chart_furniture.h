// SPDX-License-Identifier: GPL-3.0-or-later
// The words and marks around the chart's plot: the title with the home
// station and the span, the dates across the top with the Sun's days, the
// hours down both sides, and the legend below.
#pragma once

#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "plan/plan_types.h"

namespace moontrack::chart {

void add_title(Scene& scene, const plan::Plan& plan);
// The months, weekdays and dates over the columns, and a marked strip over
// each day with the Sun near the Moon.
void add_day_axis(Scene& scene, const ChartLayout& layout, const std::vector<plan::PlanDay>& days);
void add_hour_axis(Scene& scene, const ChartLayout& layout);
void add_legend(Scene& scene, const ChartLayout& layout, const plan::Plan& plan);

}  // namespace moontrack::chart
