// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Advances a clock time by the printing increment, minutes carrying into hours.
//
// Given:   hhmm          float   clock time, hours * 100 + minutes
//          step_minutes  float   increment, minutes
// Returns:  float  with total = minutes_of(hhmm) + step_minutes (stored):
//                  floor(total / 60) * 100 + (total - floor(total / 60) * 60)
// Notes:
//  1. Times past 2400 (2402, 2410) come out as such; clock_check handles them.
//  2. Line clock_step. Cannot fail for a clock time and a sane increment.
float step_clock(float hhmm, float step_minutes);

}  // namespace moontrack
