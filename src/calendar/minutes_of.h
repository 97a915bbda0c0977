// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Minutes since 0000 of a clock time in hhmm form.
//
// Given:   hhmm   float   hours * 100 + minutes (2410 and the like allowed)
// Returns:  float  (hhmm - floor(hhmm / 100) * 100) + floor(hhmm / 100) * 60
// Notes:   one formula in extended precision, stored. Cannot fail for a clock time.
float minutes_of(float hhmm);

}  // namespace moontrack
