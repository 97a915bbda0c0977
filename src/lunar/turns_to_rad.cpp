// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/turns_to_rad.h"

#include "lunar/angle_constants.h"
#include "numeric/checked_arith.h"

namespace moontrack {

// Whole turns drop out before scaling: 1.25 and -0.75 both give a quarter of full_turn.
float turns_to_rad(float t) { return store((ext{t} - floor_of(ext{t})) * ext{full_turn}); }

}  // namespace moontrack
