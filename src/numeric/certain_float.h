// SPDX-License-Identifier: GPL-3.0-or-later
// The float a stored value will be, decided from a double-precision estimate.
//
// A formula evaluated in extended precision and rounded once to a float gives
// the float nearest its extended result. Where a double-precision evaluation
// of the same formula is known to lie within some distance of that extended
// result, and no rounding boundary of the floats (the midpoint between two
// neighbouring floats) lies within that distance of the estimate, the
// extended result rounds to the same float as the estimate: the float is then
// known without the extended steps. Where a boundary is that near, the caller
// takes the extended steps.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace moontrack {

// Given:   estimate, a double-precision value; error, a bound on the distance
//          between it and the extended result whose float is wanted (the
//          estimate's own error plus the extended formula's, both from the
//          true value of the formula).
// Returns: true, with `out` the float the extended result rounds to (to
//          nearest), when no midpoint between floats lies within `error` of
//          the estimate; false, with `out` untouched, otherwise.
// Notes:
//  1. Only estimates of magnitude in [2^-100, 2^100] are decided: zeros (whose
//     sign the extended steps decide), subnormals, the overflow threshold and
//     infinities or NaNs (which the extended steps turn into failures) are
//     always left to the extended steps.
//  2. The two midpoints around the nearest float are exact in double
//     precision (a sum of two floats, halved), and the estimate's distance to
//     each is an exact subtraction (the two lie within one float step of each
//     other), so the test itself adds no rounding.
//  3. Below a power of two the floats are twice as dense as above it: the
//     midpoint below is taken from the float below, not from the step above.
//  4. Always inlined: it stands in the inner loop of the tables some ten
//     times an instant, and a call there costs the extended values the
//     caller keeps in registers.
[[gnu::always_inline]] inline bool certain_float(double estimate, double error, float& out) {
  const double a = std::fabs(estimate);
  if (!(a >= 0x1p-100 && a <= 0x1p100)) return false;
  const float nearest = static_cast<float>(a);
  const auto bits = std::bit_cast<std::uint32_t>(nearest);
  const double here = nearest;
  const double below = (here + static_cast<double>(std::bit_cast<float>(bits - 1U))) * 0.5;
  const double above = (here + static_cast<double>(std::bit_cast<float>(bits + 1U))) * 0.5;
  if (!(a - below > error && above - a > error)) return false;
  out = estimate < 0.0 ? -nearest : nearest;
  return true;
}

}  // namespace moontrack
