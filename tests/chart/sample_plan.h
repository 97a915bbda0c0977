// SPDX-License-Identifier: GPL-3.0-or-later
// A small made-up plan for the chart's tests: from 06:00 UTC on Monday
// 21 December 2026 for 3 days (so 4 UTC days, the first and the last in
// part), a home station and three DX.
//   DX 0: 08:00-11:00 on day 0; 22:00 on day 1 to 02:30 on day 2 (across
//         00:00 UTC).
//   DX 1: open at the start, 06:00-07:30 on day 0; 04:00 on day 3 to the
//         plan's end, 06:00 (both cut by the span).
//   DX 2: 12:00-13:00 on day 2.
// The Sun is near the Moon on day 2 only.
#pragma once

#include "plan/plan_types.h"

namespace moontrack::chart::fixture {

inline constexpr double day0_s = 1797811200.0;  // 2026-12-21 00:00 UTC
inline constexpr double hour_s = 3600.0;

// Seconds since 1970 of `hours` after 00:00 UTC of the plan's day `day`.
constexpr double at(int day, double hours) { return day0_s + 86400.0 * day + hour_s * hours; }

plan::Plan sample_plan();

}  // namespace moontrack::chart::fixture
