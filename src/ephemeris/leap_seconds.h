// SPDX-License-Identifier: GPL-3.0-or-later
// Which UTC days end in a leap second, for reading and writing 23:59:60.
// The answer comes from the same leap-second table that turns UTC into TT.
#pragma once

namespace moontrack {

// Given: a proleptic Gregorian date. Returns: true when that UTC day ends
// in a positive leap second (its last second is 23:59:60).
// Notes:
//  1. ERFA's table (eraDat); days after its last entry have none, so a
//     leap second announced later needs a newer ERFA.
//  2. The drifting steps of 1960-1971 are no leap seconds.
bool day_ends_in_leap_second(int year, int month, int day);

}  // namespace moontrack
