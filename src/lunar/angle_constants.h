// SPDX-License-Identifier: GPL-3.0-or-later
// The system's own full turn and the two conversions derived from it.
//
// Every angle is in radians measured against full_turn = 6.28318, which is
// deliberately not 2 pi: the tables reproduce the arithmetic of this constant.
// These three are the only conversions between turns, degrees and radians.
// Half a turn is written full_turn / 2 where it is used, never stored.
#pragma once

#include "numeric/extended_trig.h"

namespace moontrack {

// One full turn in the system's radians, held as 6.2831802.
inline constexpr float full_turn = 6.28318F;

// Degrees per radian: 360 / full_turn in extended precision, stored (57.295826).
inline constexpr float deg_per_rad = static_cast<float>(ext{360} / ext{full_turn});

// Radians per degree: full_turn / 360 in extended precision, stored (0.017453279).
inline constexpr float rad_per_deg = static_cast<float>(ext{full_turn} / ext{360});

static_assert(deg_per_rad == 57.295826F);
static_assert(rad_per_deg == 0.017453279F);

}  // namespace moontrack
