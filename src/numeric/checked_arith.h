// SPDX-License-Identifier: GPL-3.0-or-later
// The checked arithmetic every formula goes through.
//
// Formulas are evaluated in `ext` (the x87 80-bit extended format) and rounded
// once to `float` when stored. The operations that can fault check their
// arguments here, so every formula raises the same failures:
//   store           beyond the float range after rounding  -> Overflow
//   divide          non-zero / 0 -> Division by zero,  0 / 0 -> Overflow
//   square_root     negative argument                       -> Illegal function call
//   sine, cosine    |argument| above 2^31                   -> Illegal function call
//                   (for a SinCos: when a formula first uses it)
//   to_int16        outside -32768..32767 after rounding    -> Overflow
// No infinity or NaN ever leaves this layer.
#pragma once

#include <cmath>
#include <cstdint>

#include "numeric/extended_trig.h"
#include "numeric/run_failure.h"

namespace moontrack {

// Rounds an extended value to single precision (to nearest, ties to even).
// Notes: a value whose rounding would exceed 3.4028235E+38 in magnitude, or a
// NaN, raises Overflow; a value too small becomes subnormal or zero.
inline float store(ext value) {
  // 2^128 - 2^103 is the midpoint between FLT_MAX and 2^128: from there on the
  // rounding goes to infinity.
  constexpr ext overflow_threshold = 0x1.ffffffp127L;
  if (!(magnitude(value) < overflow_threshold)) raise_failure(FailureMessage::overflow);
  return static_cast<float>(value);
}

// dividend / divisor in extended precision.
inline ext divide(ext dividend, ext divisor) {
  if (divisor == 0.0L) {
    raise_failure(dividend == 0.0L ? FailureMessage::overflow : FailureMessage::division_by_zero);
  }
  ext q = dividend / divisor;
  if (!is_finite(q)) raise_failure(FailureMessage::overflow);
  return q;
}

inline ext square_root(ext x) {
  if (x < 0.0L) raise_failure(FailureMessage::illegal_function_call);
  return root_of(x);
}

inline constexpr ext trig_argument_limit = 2147483648.0L;  // 2^31

inline bool trig_argument_in_range(ext x) { return magnitude(x) <= trig_argument_limit; }

inline ext sine(ext x) {
  if (!trig_argument_in_range(x)) raise_failure(FailureMessage::illegal_function_call);
  return trig::sin_of(x);
}

inline ext cosine(ext x) {
  if (!trig_argument_in_range(x)) raise_failure(FailureMessage::illegal_function_call);
  return trig::cos_of(x);
}

// The sine and cosine of one argument, computed together and once. An
// argument beyond the limit is only marked here: the failure belongs to the
// formula that uses the values, so it is raised by `checked` there.
inline SinCos sine_cosine(ext x) {
  if (!trig_argument_in_range(x)) return SinCos{0.0L, 1.0L, false};
  return trig::sin_cos_of(x);
}

inline const SinCos& checked(const SinCos& v) {
  if (!v.in_range) raise_failure(FailureMessage::illegal_function_call);
  return v;
}

// Arctangent in true radians, result in (-pi/2, pi/2).
inline ext arctan(ext x) { return trig::atan_of(x); }

// Largest integer not greater than x.
// Adding and taking away 1.5 x 2^63 rounds x to a whole number (the rounding
// mode is always to nearest); one step down where that went above x gives
// the floor, exactly as std::floor but without switching the x87 rounding
// mode twice. Zeros, values already whole (from 2^62 on), infinities and
// NaNs are returned as they stand, as std::floor does.
inline ext floor_of(ext x) {
#if defined(MOONTRACK_X87_TRIG) && MOONTRACK_X87_TRIG
  if (x == 0.0L || !(std::fabs(x) < 0x1p62L)) return x;
  constexpr ext shift = 0x1.8p63L;
  const ext nearest = (x + shift) - shift;
  return nearest > x ? nearest - 1.0L : nearest;
#else
  return floor_exact(x);
#endif
}

// Rounds to the nearest whole number, halves to even, as a 16-bit integer.
inline std::int16_t to_int16(ext x) {
  ext r = nearest_integer(x);  // halves to even
  if (!(r >= -32768.0L && r <= 32767.0L)) raise_failure(FailureMessage::overflow);
  return static_cast<std::int16_t>(r);
}

}  // namespace moontrack
