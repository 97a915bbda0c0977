// SPDX-License-Identifier: GPL-3.0-or-later
// A sked plan written out: as a table for a terminal, no line over 79
// columns, grouped by UTC day and then by DX station; and as
// comma-separated lines with a header of column names and their units, for
// a spreadsheet or a script.
#pragma once

#include <string>

#include "plan/plan_types.h"

namespace moontrack {

// The widest line of the table (columns).
inline constexpr std::size_t plan_table_width = 79;

// Given: a plan. Returns: the table, each line ended by '\n': a heading
//   (the home station, the span, the frequency, the limits), the columns'
//   names, then per UTC day its line (the home station's moonrises and
//   moonsets, the Sun's least angle from the Moon, SUN NEAR MOON when it
//   comes within plan::sun_near_moon_deg) and the windows opening that day,
//   DX by DX in the plan's order.
// Notes:
//  1. Times are UTC to the nearest minute, the day as the minute falls; a
//     closing on a later day has "+N" days after it. '<' before an opening:
//     already open at the plan's start; '>' after a closing: still open at
//     its end.
//  2. A window's row: opening, closing, duration (h:mm), the highest
//     elevation here and at the DX, the path loss change from perigee (dB),
//     the Sun-Moon angle and the declination at the middle, the self and
//     DX Doppler at the opening (Hz).
std::string plan_table(const plan::Plan& plan);

// The lines' header, without its line end.
std::string plan_lines_header();

// Given: a plan. Returns: the header and the lines, each ended by '\n'.
// Notes:
//  1. Three kinds of line, told by the first column: "day" for each UTC day
//     (start and end its midnights; sun_moon_deg the day's least angle,
//     sun_near_moon yes or no); "moon" for each span of the Moon above the
//     home station's horizon (start the rise, end the set, call the home
//     station); "window" for each mutual window with a DX (every column).
//     A value that does not belong to a kind is an empty field.
//  2. Lines are in the table's order: by day, the day's line, then its
//     Moon, then its windows DX by DX; times ISO 8601 UTC to the second;
//     start_clipped / end_clipped "yes" where the plan's span cut it.
std::string plan_lines(const plan::Plan& plan);

}  // namespace moontrack
