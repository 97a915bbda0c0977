// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/resolve_quadrant.h"

#include "lunar/angle_constants.h"
#include "numeric/checked_arith.h"

namespace moontrack {

// Shifts an arctangent by half or full turns until it agrees with the sign of its divisor.
float resolve_quadrant(float angle, float cos_part) {
  const ext half_turn = divide(full_turn, 2);
  if (angle == 0.0F) {
    return cos_part >= 0.0F ? angle : store(half_turn);
  }
  if (angle < 0.0F) {
    // An angle of -0.5 with a negative divisor becomes half a turn less 0.5, in the second
    // quadrant.
    return cos_part >= 0.0F ? store(ext{full_turn} + angle)
                            : store((ext{angle} - half_turn) + ext{full_turn});
  }
  return cos_part > 0.0F ? angle : store(half_turn + ext{angle});
}

}  // namespace moontrack
