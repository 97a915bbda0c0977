// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/round_tenth_deg.h"

#include <cmath>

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

// The tenths in double precision, exactly as the extended formula gives them.
// x * deg_per_rad is a product of two 24-bit significands (48 bits) and
// times 10 adds at most 4 bits: p = x * deg_per_rad * 10 is exact in double
// as in extended precision (no overflow or underflow for a float x). For
// 0.5 <= |p| < 2^17, p + 0.5 needs at most 53 bits (p's lowest bit is at
// most 51 places below its highest), so it is exact too and its floor is the
// extended floor. For |p| < 0.5 the sum lies in (0, 1) and rounding keeps
// it there (1 - 2^-53 and 2^-53 are doubles), so the floor is 0 on both
// ways. Outside +-99999 tenths the extended formula is used.
TenthDegrees round_tenth_deg_counted(float x) {
  const double p = static_cast<double>(x) * static_cast<double>(deg_per_rad) * 10.0;
  if (std::fabs(p) < 99999.0) {
    const auto n = static_cast<std::int32_t>(std::floor(p + 0.5));
    return {static_cast<float>(n) / 10.0F, n, true};
  }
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
