// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Moves a date to the next calendar day.
//
// Given/returned:  month, day, year   float   the date, updated in place
// Notes:
//  1. With the month rounded half to even (line month_length_lookup): when
//     month_length of it exceeds day, day + 1. Otherwise (line leap_day_test),
//     when month = 2, year / 4 - floor(year / 4) <= 0 and day = 28, day + 1
//     (every fourth year is leap; no century rule). Otherwise (line
//     next_month) day = 1 and month + 1, or month 1 of year + 1 from month 12.
//  2. A month rounding outside 0..12 raises Subscript out of range, one
//     rounding outside -32768..32767 raises Overflow, both on line
//     month_length_lookup.
void advance_date(float& month, float& day, float& year);

}  // namespace moontrack
