// SPDX-License-Identifier: GPL-3.0-or-later
// The operator dialogue: the opening, the configuration questions and the
// request loop.
#pragma once

#include "run/run_context.h"

namespace moontrack {

// A station latitude or longitude in radians from the answered degrees and
// minutes.
//
// Given:   degrees, minutes   float   as answered; the minutes are added as
//                                     they stand, whatever the sign of the degrees
// Returns:  float  (minutes / 60 + degrees) * rad_per_deg, radians
// Notes:   one formula in extended precision, stored once (lines
//          latitude_to_rad, longitude_to_rad, set by the caller). A result
//          beyond the float range raises Overflow.
float position_to_rad(float degrees, float minutes);

// Runs the dialogue until the operator answers "N" to the additional-dates
// question. Failures and breaks leave it as RunFailure or RunBreak.
void run_dialogue(RunContext& run);

}  // namespace moontrack
