// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/round_tenth_deg.h"

#include "lunar/angle_constants.h"
#include "numeric/checked_arith.h"

namespace moontrack {

float round_tenth_deg(float x) {
  const ext tenths = floor_of(ext{x} * ext{deg_per_rad} * 10 + 0.5L);
  // The floor of anything above -1 is +0 (not -0), so the result never shows "-0.0".
  return store(divide(tenths, 10));
}

}  // namespace moontrack
