// SPDX-License-Identifier: GPL-3.0-or-later
// The intervals of a span in which a station sees the Moon above its limit,
// found by a forward scan whose steps the margin cannot cross and each
// crossing refined; a brief rise above the limit (or dip below it) between
// two samples is looked for where the samples turn near zero.
#pragma once

#include <vector>

#include "plan/station_sky.h"

namespace moontrack::plan {

// An interval of the span with whether it was cut by the span's ends.
struct FoundInterval {
  double from_s = 0.0;
  double to_s = 0.0;
  bool open_at_start = false;  // already above at the span's start (from_s is the start)
  bool open_at_end = false;    // still above at the span's end (to_s is the end)
};

// Given:
//   sky             the station's view
//   from_s, to_s    the span (s), from_s <= to_s
// Returns: the intervals with the margin above zero, in time order.
// Notes:
//  1. Each crossing is refined by regula falsi (Illinois) to a bracket of
//     root_tolerance_s.
//  2. The scan steps at least min_scan_step_s. Where three samples turn
//     (rising then falling below zero, or the reverse above it) close
//     enough to zero to reach it, the turning point is found by
//     golden-section search and, if it lies across zero, both crossings
//     are refined: a pass that only grazes the limit between samples is
//     found too.
std::vector<FoundInterval> above_intervals(const StationSky& sky, double from_s, double to_s);

inline constexpr double root_tolerance_s = 0.1;
inline constexpr double min_scan_step_s = 120.0;
inline constexpr double max_scan_step_s = 3.0 * 3600.0;

// Given: two sorted lists of intervals. Returns: the intervals in both, in
// time order; one is open at an end of the span only where both are.
std::vector<FoundInterval> intersect_intervals(const std::vector<FoundInterval>& a,
                                               const std::vector<FoundInterval>& b);

}  // namespace moontrack::plan
