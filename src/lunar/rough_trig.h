// SPDX-License-Identifier: GPL-3.0-or-later
// A rough sine and cosine in double precision, for the tests that decide
// that the Moon is certainly below the horizon before the extended steps are
// taken. Those tests keep margins far wider than this error, so a short
// polynomial does instead of the C library's functions, at a fraction of
// their cost, and gives the same value on every target (it uses only
// additions and multiplications, never contracted into fused ones).
#pragma once

#include <cstdint>
#include <cstring>

namespace moontrack {

struct RoughPair {
  double sin = 0.0;
  double cos = 1.0;
};

// Given:   x   radians, |x| <= 4096
// Returns: sin x and cos x, each within 1e-13 of the true value.
// Notes:
//  1. x is reduced to r in [-pi/4, pi/4] (plus rounding) by the nearest
//     multiple n of pi/2, held in two parts: the first of 33 bits, so that
//     n * part is exact for |n| < 2^20, the second the rest to double
//     precision; r is then within 1e-15 of x - n pi/2. The sine's series
//     ends with r^13, the cosine's with r^14: the first terms left out are
//     below 2.1e-14 and 1.1e-15 for |r| <= pi/4 + 1e-15, and the roundings of
//     the evaluation add a few units of 1e-16.
//  2. Beyond the stated range the reduction loses its exactness; callers
//     check the range first.
inline RoughPair rough_sin_cos_of(double x) {
  constexpr double two_over_pi = 0.63661977236758134308;
  constexpr double pi_half_1 = 0x1.921fb544p0;               // 33 bits
  constexpr double pi_half_2 = 0x1.0b4611a626331p-34;        // pi/2 - pi_half_1
  constexpr double shift = 0x1.8p52;  // adding it rounds to a whole number
  const double shifted = x * two_over_pi + shift;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &shifted, sizeof bits);
  const double n = shifted - shift;
  const double r = (x - n * pi_half_1) - n * pi_half_2;
  const double z = r * r;
  const double s =
      r + (r * z) *
              (-1.0 / 6.0 +
               z * (1.0 / 120.0 +
                    z * (-1.0 / 5040.0 +
                         z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0))))));
  const double c =
      1.0 + z * (-0.5 + z * (1.0 / 24.0 +
                             z * (-1.0 / 720.0 +
                                  z * (1.0 / 40320.0 +
                                       z * (-1.0 / 3628800.0 +
                                            z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0)))))));
  switch (bits & 3U) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

}  // namespace moontrack
