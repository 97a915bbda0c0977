// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Fraction of the day of a clock time in hhmm form.
//
// Given:   hhmm   float   hours * 100 + minutes, 0 to 2400
// Returns:  float  (hhmm - floor(hhmm / 100) * 100) / 1440 + floor(hhmm / 100) / 24
// Notes:
//  1. One formula in extended precision, stored (line day_fraction): 2400
//     gives exactly 1, 1230 gives 0.5208333.
//  2. Cannot fail for a clock time.
float day_fraction_of(float hhmm);

}  // namespace moontrack
