// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation type `ext` and its sine, cosine and arctangent.
//
// `ext` is the x87 80-bit extended format, rounded with a 64-bit
// significand: long double itself on x86 (its long double is that format),
// and the software SoftExt (soft_extended.h) on every other target, whose
// long double (binary128, double or double-double) would round at another
// precision and, in rare cases, store other floats. MOONTRACK_SOFT_EXT
// selects the software type on x86 as well, to compare the two there.
// Besides its operators, the checked arithmetic uses only the helpers
// below (magnitude, is_finite, root_of, floor_exact, nearest_integer).
//
// Sine, cosine and arctangent, three ways:
//   - the library way calls the C library's long double functions: on x86
//     with the hardware type, and where long double is binary128 (more than
//     100 correct bits, rounded once to the 64-bit significand here);
//   - the software way (soft_trig.h) where long double is neither, or with
//     MOONTRACK_SOFT_TRIG defined on a binary128 target (the same results,
//     somewhat faster than the library's binary128 arithmetic);
//   - the x87 way (MOONTRACK_X87_TRIG) gives the same stored results as the
//     library on x86, faster:
//       * the argument is reduced here to r in [-pi/4, pi/4] by subtracting
//         n x pi/2 with pi/2 held in three parts (58 + 58 + 64 bits), the first
//         two products exact and the remainder kept as a head and a tail, so r
//         is as accurate as the library's own reduction; the x87 FSINCOS is then
//         only ever given an argument it needs no reduction for (its internal
//         66-bit pi would otherwise spoil results near multiples of pi), and the
//         tail enters as sin(r + t) = sin r + t cos r;
//       * arguments beyond `x87_reduction_limit` go to the library;
//       * the arctangent is FPATAN with 1 as its divisor, which is what the C
//         library's atanl does on x86-64.
// No way checks its argument; checked_arith.h does.
#pragma once

#include <cmath>
#include <cstdint>

#if (defined(MOONTRACK_SOFT_EXT) && MOONTRACK_SOFT_EXT) || __LDBL_MANT_DIG__ != 64
#define MOONTRACK_EXT_IS_SOFT 1
#include "numeric/soft_extended.h"
#include "numeric/soft_trig.h"
#else
#define MOONTRACK_EXT_IS_SOFT 0
#endif

namespace moontrack {

#if MOONTRACK_EXT_IS_SOFT
using ext = SoftExt;

inline ext magnitude(ext x) { return soft_abs(x); }
inline bool is_finite(ext x) { return x.is_finite(); }
inline ext root_of(ext x) { return soft_sqrt(x); }
inline ext floor_exact(ext x) { return soft_floor(x); }
inline ext nearest_integer(ext x) { return soft_nearest(x); }
#else
using ext = long double;

inline ext magnitude(ext x) { return std::fabs(x); }
inline bool is_finite(ext x) { return std::isfinite(x); }
inline ext root_of(ext x) { return std::sqrt(x); }
inline ext floor_exact(ext x) { return std::floor(x); }
inline ext nearest_integer(ext x) { return std::nearbyint(x); }  // halves to even
#endif

// The sine and cosine of one argument. `in_range` is false when the argument
// was beyond the trig limit: the values are then not computed, and the first
// formula that uses them raises the failure (checked_arith.h).
struct SinCos {
  ext sin = 0.0L;
  ext cos = 1.0L;
  bool in_range = true;
};

#if !MOONTRACK_EXT_IS_SOFT || __LDBL_MANT_DIG__ == 113
namespace library_trig {

#if MOONTRACK_EXT_IS_SOFT
// Exact into binary128 and back, rounded once.
inline ext sin_of(ext x) { return ext{std::sin(static_cast<long double>(x))}; }
inline ext cos_of(ext x) { return ext{std::cos(static_cast<long double>(x))}; }
inline SinCos sin_cos_of(ext x) {
  const auto wide = static_cast<long double>(x);
  return {ext{std::sin(wide)}, ext{std::cos(wide)}, true};
}
inline ext atan_of(ext x) { return ext{std::atan(static_cast<long double>(x))}; }
#else
inline ext sin_of(ext x) { return std::sin(x); }
inline ext cos_of(ext x) { return std::cos(x); }
inline SinCos sin_cos_of(ext x) { return {std::sin(x), std::cos(x), true}; }
inline ext atan_of(ext x) { return std::atan(x); }
#endif

}  // namespace library_trig
#endif

#if MOONTRACK_EXT_IS_SOFT
namespace soft_trig {

inline SinCos sin_cos_of(ext x) {
  const soft_trig_detail::SoftSinCos v = soft_trig_detail::sin_cos(x);
  return {v.sin, v.cos, true};
}
inline ext sin_of(ext x) { return soft_trig_detail::sin_cos(x).sin; }
inline ext cos_of(ext x) { return soft_trig_detail::sin_cos(x).cos; }
inline ext atan_of(ext x) { return soft_trig_detail::arctan(x); }

}  // namespace soft_trig
#endif

#if defined(MOONTRACK_X87_TRIG) && MOONTRACK_X87_TRIG
#if MOONTRACK_EXT_IS_SOFT
#error "the x87 trigonometry needs the hardware ext; configure with MOONTRACK_X87_TRIG=OFF"
#endif
#if !(defined(__x86_64__) || defined(__i386__))
#error "the x87 trigonometry needs an x86 target; configure with MOONTRACK_X87_TRIG=OFF"
#endif

namespace x87_trig {

static_assert(sizeof(ext) >= 10 && __LDBL_MANT_DIG__ == 64, "long double must be x87 extended");

// Up to here n = nearest(x / (pi/2)) has at most 6 bits, so n x pi_half_1
// (58 bits) is exact in the 64-bit significand.
inline constexpr ext x87_reduction_limit = 64.0L;
inline constexpr ext quarter_pi = 0x1.921fb54442d18469p-1L;  // rounded down
inline constexpr ext two_over_pi = 0xa2f9836e4e441529p-64L;
inline constexpr ext pi_half_1 = 0x3243f6a8885a308p-57L;
inline constexpr ext pi_half_2 = 0x34c4c6628b80dc1p-115L;
inline constexpr ext pi_half_3 = 0xcd129024e088a67cp-179L;
// Adding and taking away 1.5 x 2^63 rounds to a whole number.
inline constexpr ext round_shift = 0x1.8p63L;

inline SinCos fsincos(ext x) {
  ext c;
  ext s;
  asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
  return {s, c, true};
}

// n, a whole number of at most 6 bits, as an integer: FIST stores it as 32
// bits without popping it, where reading the significand of the shifted value
// would store and reload all 80 bits (a slow store on some x86 cores).
inline std::int32_t whole_as_int(ext n) {
  std::int32_t i;
  asm("fistl %0" : "=m"(i) : "t"(n));
  return i;
}

// x = n pi/2 + head + tail; returns n mod 4.
inline unsigned reduce(ext x, ext& head, ext& tail) {
  const ext n = (x * two_over_pi + round_shift) - round_shift;
  const ext r1 = x - n * pi_half_1;  // exact
  const ext p2 = n * pi_half_2;      // exact
  // head + low = r1 - p2 exactly (two-sum), then the third part joins the low.
  const ext h = r1 - p2;
  const ext back = h - r1;
  const ext low = ((r1 - (h - back)) + (-p2 - back)) - n * pi_half_3;
  head = h + low;
  tail = low - (head - h);
  return static_cast<unsigned>(whole_as_int(n)) & 3U;
}

inline SinCos sin_cos_of(ext x) {
  if (std::fabs(x) <= quarter_pi) return fsincos(x);
  if (!(std::fabs(x) <= x87_reduction_limit)) return library_trig::sin_cos_of(x);
  ext head;
  ext tail;
  const unsigned quadrant = reduce(x, head, tail);
  const SinCos k = fsincos(head);
  const ext s = k.sin + tail * k.cos;
  const ext c = k.cos - tail * k.sin;
  switch (quadrant) {
    case 0: return {s, c, true};
    case 1: return {c, -s, true};
    case 2: return {-s, -c, true};
    default: return {-c, s, true};
  }
}

inline ext sin_of(ext x) { return sin_cos_of(x).sin; }
inline ext cos_of(ext x) { return sin_cos_of(x).cos; }

inline ext atan_of(ext x) {
  ext r;
  asm("fpatan" : "=t"(r) : "0"(1.0L), "u"(x) : "st(1)");
  return r;
}

}  // namespace x87_trig

namespace trig = x87_trig;
#elif MOONTRACK_EXT_IS_SOFT && (__LDBL_MANT_DIG__ != 113 || defined(MOONTRACK_SOFT_TRIG))
namespace trig = soft_trig;
#else
namespace trig = library_trig;
#endif

}  // namespace moontrack
