// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// The clock time that ends every day.
inline constexpr float end_hhmm = 2400.0F;

// What the day-end test says about a clock time.
enum class ClockCheck {
  in_day,        // compute the row at hhmm
  clamp_to_end,  // the last step overshot 2400 by less than one step: row at end_hhmm
  day_over,      // no more rows today
};

// The day-end test, made before every row.
//
// Given:   hhmm          float   clock time, hours * 100 + minutes
//          step_minutes  float   the printing increment, minutes
// Returns:  ClockCheck, with beyond = minutes_of(hhmm) - minutes_of(end_hhmm)
//           stored: in_day when beyond <= 0, clamp_to_end when
//           beyond - step_minutes < 0, day_over otherwise
// Notes:
//  1. A day thus ends with a row at 2400 unless its last step lands on 2400
//     exactly (that row is then the 2400 row).
//  2. Line clock_check; the caller sets hhmm to end_hhmm on clamp_to_end.
//  3. Cannot fail for a clock time.
ClockCheck clock_check(float hhmm, float step_minutes);

}  // namespace moontrack
