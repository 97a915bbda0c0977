// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Days from the epoch 1900 January 0.5 UT to 0h UT of a calendar date.
//
// Given:   month, day, year   float   the date as entered (not rounded)
// Returns:  float  days_at_0h (x.5 for whole-number dates)
// Notes:
//  1. January and February count as months 11 and 12 of the year before, from
//     a base year of 1853; March to December from 1852. Every step is one
//     formula in extended precision, stored, on its own line:
//       months below 3:  century_fix = 0 if floor((year - 1853) / 4) < 11, else -1
//                        date_part = (year - 1853) * 365 + day + (month + 9) * 30
//                                    + floor((month + 10) / 2)
//                        leap_part = floor((year - 1853) / 4) + 1 + century_fix
//       months from 3:   century_fix = 0 if floor((year - 1852) / 4) < 11, else -1
//                        odd_month_fix = 1 for month 9 or 11, else 0
//                        date_part = (year - 1852) * 365 + day + (month - 3) * 30
//                                    + floor((month - 2) / 2)
//                        leap_part = floor((year - 1852) / 4) + century_fix + odd_month_fix
//       then             day_count = date_part + leap_part
//                        days_at_0h = day_count - 17472.5
//  2. Against the Gregorian calendar (Julian Date at 0h minus 2415020): exact
//     from 1 January 1853 to 29 February 1896, one day low from 1 March 1896
//     to 28 February 1900, exact from 1 March 1900 to 28 February 2100, one
//     day high from 1 March 2100 (every fourth year counts as leap). A day past
//     the month's length continues the count (31 April = 1 May).
//  3. No range check. A year so large that date_part leaves the float range
//     (1E+37, say) raises Overflow on line day_number_early or day_number_late.
float day_number(float month, float day, float year);

}  // namespace moontrack
