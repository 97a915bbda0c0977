// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/round_tenth_deg.h"

#include "lunar/angle_constants.h"
#include "numeric/checked_arith.h"

namespace moontrack {

namespace {

ext tenths_of(float x) { return floor_of(ext{x} * ext{deg_per_rad} * 10 + 0.5L); }

}  // namespace

float round_tenth_deg(float x) {
  // The floor of anything above -1 is +0 (not -0), so the result never shows "-0.0".
  return store(divide(tenths_of(x), 10));
}

TenthDegrees round_tenth_deg_counted(float x) {
  const ext tenths = tenths_of(x);
  constexpr float counted_limit = 1.0e5F;
  if (tenths > ext{-counted_limit} && tenths < ext{counted_limit}) {
    // A whole number of at most 17 bits: stored exactly.
    const auto n = static_cast<std::int32_t>(store(tenths));
    return {static_cast<float>(n) / 10.0F, n, true};
  }
  return {store(divide(tenths, 10)), 0, false};
}

}  // namespace moontrack
