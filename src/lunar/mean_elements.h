// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/lunar_constants.h"

namespace moontrack {

// The five mean elements of the lunar theory at one instant, radians of
// full_turn in [0, full_turn].
struct MeanElements {
  float mean_longitude = 0.0F;    // L, Moon's mean longitude
  float mean_anomaly = 0.0F;      // M, Moon's mean anomaly
  float sun_mean_anomaly = 0.0F;  // S, Sun's mean anomaly
  float mean_elongation = 0.0F;   // D, Moon's mean elongation from the Sun
  float arg_latitude = 0.0F;      // F, Moon's mean argument of latitude
};

// The turn count of one mean element.
//
// Given:   days_since_epoch  float   days from 1900 January 0.5 UT
//          element           MeanElementRate
// Returns:                   float   days * turns_per_day + turns_at_epoch
// Notes:
//  1. Evaluated in extended precision with the double rate and the float
//     epoch value, stored once. That rounding is part of the result: counts
//     between 1024 and 2048 (the 1980s) are 1/8192 turn (0.044 deg) apart.
//  2. Cannot fail for any finite float argument.
float element_turns(float days_since_epoch, const MeanElementRate& element);

// The five mean elements.
//
// Given:   days_since_epoch  float   days from 1900 January 0.5 UT, any sign
// Returns:                   MeanElements, each turns_to_rad(element_turns(...))
// Notes:
//  1. Each element on its own program line (mean_longitude .. arg_latitude).
//  2. Cannot fail.
MeanElements mean_elements(float days_since_epoch);

}  // namespace moontrack
