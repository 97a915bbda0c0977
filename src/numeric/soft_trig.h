// SPDX-License-Identifier: GPL-3.0-or-later
// Sine, cosine and arctangent of a SoftExt to more than 100 correct bits,
// rounded once to its 64-bit significand: the trigonometry of targets that
// have neither the x87 nor a binary128 long double.
//
// All integer arithmetic on 128-bit significands ("wide" values, truncated
// after each step):
//   - sine and cosine reduce x = n pi/2 + r with 2/pi to 256 bits: the
//     fraction of x 2/pi is then known to 2^-224 for |x| <= 2^32, which
//     leaves more than 70 correct bits even for an r of 2^-150 (the closest
//     approach of a 64-bit argument to a multiple of pi/2 is nowhere near
//     that); r = fraction x pi/2, |r| <= pi/4; then Taylor series in r^2 in
//     fixed point, the last terms below 2^-107;
//   - the arctangent takes t = |x| or 1/|x| apart as atan(i/16) + atan(u)
//     with u = (t - i/16) / (1 + t i/16), |u| <= 1/32 (formed exactly, one
//     division), and a series in u^2 to 2^-120.
// The arguments the checked arithmetic lets through (|x| <= 2^31) are all
// in range; beyond 2^32 sine and cosine give a NaN.
#pragma once

#include <cstdint>

#include "numeric/soft_extended.h"

namespace moontrack::soft_trig_detail {

using soft_detail::U128;

// The upper 128 bits of a 256-bit product, truncated, and without the
// product of the low halves, whose carry could add at most 1: so at most 2
// units of the last place low, and exact when either low half is zero.
constexpr U128 multiply_high(U128 a, U128 b) {
  const U128 p11 = soft_detail::multiply(a.hi, b.hi);
  const U128 p10 = soft_detail::multiply(a.hi, b.lo);
  const U128 p01 = soft_detail::multiply(a.lo, b.hi);
  const std::uint64_t column = p10.lo + p01.lo;
  const std::uint64_t carries = column < p10.lo ? 1U : 0U;
  bool c = false;
  U128 r = soft_detail::add(p11, {0, p10.hi}, c);
  r = soft_detail::add(r, {0, p01.hi}, c);
  return soft_detail::add(r, {0, carries}, c);
}

// sig x 2^(exp - 127) with sig >= 2^127, or zero (sig == 0).
struct Wide {
  U128 sig;
  int exp = 0;
  bool negative = false;
};

constexpr Wide wide_of(SoftExt::Unpacked u) { return {{u.sig, 0}, u.exp, u.negative}; }

constexpr Wide wide_of(std::uint64_t n) {
  const int lz = std::countl_zero(n);
  return {{n << lz, 0}, 63 - lz, false};
}

constexpr Wide normalised(Wide w) {
  if (soft_detail::is_zero(w.sig)) return {{}, 0, w.negative};
  const int lz = soft_detail::leading_zeros(w.sig);
  return {soft_detail::shift_left(w.sig, lz), w.exp - lz, w.negative};
}

constexpr Wide multiply(Wide a, Wide b) {
  const bool negative = a.negative != b.negative;
  if (soft_detail::is_zero(a.sig) || soft_detail::is_zero(b.sig)) return {{}, 0, negative};
  U128 p = multiply_high(a.sig, b.sig);
  int exp = a.exp + b.exp;
  if ((p.hi >> 63) != 0) {
    ++exp;
  } else {
    p = soft_detail::shift_left(p, 1);
  }
  return {p, exp, negative};
}

constexpr Wide add(Wide a, Wide b) {
  if (soft_detail::is_zero(b.sig)) return a;
  if (soft_detail::is_zero(a.sig)) return b;
  if (a.exp < b.exp || (a.exp == b.exp && soft_detail::less(a.sig, b.sig))) {
    const Wide t = a;
    a = b;
    b = t;
  }
  const U128 small = soft_detail::shift_right(b.sig, a.exp - b.exp);
  if (a.negative == b.negative) {
    bool carry = false;
    U128 s = soft_detail::add(a.sig, small, carry);
    if (!carry) return {s, a.exp, a.negative};
    s = soft_detail::shift_right(s, 1);
    s.hi |= 1ULL << 63;
    return {s, a.exp + 1, a.negative};
  }
  return normalised({soft_detail::sub(a.sig, small), a.exp, a.negative});
}

constexpr Wide negated(Wide a) { return {a.sig, a.exp, !a.negative}; }

// a / b, b non-zero: a times 1/b, the reciprocal from a 64-bit quotient
// (error 2^-63) and one Newton step y (2 - b y) (error below 2^-124).
constexpr Wide divide(Wide a, Wide b) {
  const bool negative = a.negative != b.negative;
  if (soft_detail::is_zero(a.sig)) return {{}, 0, negative};
  // With beta = b.sig / 2^127 in [1, 2): y = Y / 2^128 ~ 1 / beta, from
  // below, so Y < 2^128 throughout.
  std::uint64_t unused = 0;
  const std::uint64_t y0 = soft_detail::divide({(1ULL << 63) - 1U, ~0ULL}, b.sig.hi, unused);
  U128 y{y0, 0};
  // beta y = M / 2^127 close to one; y + y (1 - beta y).
  const U128 m = multiply_high(b.sig, y);
  const U128 one{1ULL << 63, 0};
  if (soft_detail::less(m, one)) {
    bool carry = false;
    y = soft_detail::add(y, multiply_high(y, soft_detail::shift_left(soft_detail::sub(one, m), 1)), carry);
  } else {
    y = soft_detail::sub(y, multiply_high(y, soft_detail::shift_left(soft_detail::sub(m, one), 1)));
  }
  // a.sig / 2^127 x y = Q / 2^127, Q in (2^126, 2^128).
  U128 q = multiply_high(a.sig, y);
  int exp = a.exp - b.exp;
  if ((q.hi >> 63) == 0) {
    q = soft_detail::shift_left(q, 1);
    --exp;
  }
  return {q, exp, negative};
}

// Rounded once to the 64-bit significand. The wide value carries errors far
// below its last bit, so it is never taken for an exact halfway case.
constexpr SoftExt rounded(Wide w) {
  if (soft_detail::is_zero(w.sig)) return SoftExt::from_bits(w.negative, 0, 0);
  return SoftExt::round_pack(w.negative, w.exp, w.sig.hi, w.sig.lo | 1U);
}

// r^2 in fixed point with 128 fraction bits, for |r| < 1.
constexpr U128 square_fixed(Wide r) {
  const int shift = -2 * r.exp - 2;
  const U128 s = multiply_high(r.sig, r.sig);
  return shift >= 128 ? U128{} : soft_detail::shift_right(s, shift);
}

// c[0] z - c[1] z^2 + c[2] z^3 - ... in fixed point (every partial sum of
// the series is positive, so no sign is needed).
template <int n>
constexpr U128 alternating_series(U128 z, const U128 (&c)[n]) {
  U128 acc = c[n - 1];
  for (int k = n - 2; k >= 0; --k) acc = soft_detail::sub(c[k], multiply_high(z, acc));
  return multiply_high(z, acc);
}

// 1 - t as a wide value, for 0 <= t < 1/2 in fixed point.
constexpr Wide one_minus(U128 t) {
  if (soft_detail::is_zero(t)) return {{1ULL << 63, 0}, 0, false};
  return {soft_detail::sub(U128{}, t), -1, false};
}

// 1/(2k+1)! and 1/(2k)! for k = 1..13, with 128 fraction bits.
inline constexpr U128 sine_terms[] = {
    {0x2aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaab}, {0x0222222222222222, 0x2222222222222222},
    {0x000d00d00d00d00d, 0x00d00d00d00d00d0}, {0x00002e3bc74aad8e, 0x671f5583911ca003},
    {0x0000006b99159fd5, 0x138e3f9d1f92e0df}, {0x00000000b092309d, 0x43684be51c198e92},
    {0x0000000000d73f9f, 0x399dc0f88ec32b58}, {0x000000000000ca96, 0x3b81856a53593029},
    {0x0000000000000097, 0xa4da340a0ab92651}, {0x0000000000000000, 0x5c6e3bdb73d5c630},
    {0x0000000000000000, 0x002ec368262c7034}, {0x0000000000000000, 0x000013f3ccdd1660},
    {0x0000000000000000, 0x0000000746ac70b7},
};
inline constexpr U128 cosine_terms[] = {
    {0x8000000000000000, 0x0000000000000000}, {0x0aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaab},
    {0x005b05b05b05b05b, 0x05b05b05b05b05b0}, {0x0001a01a01a01a01, 0xa01a01a01a01a01a},
    {0x0000049f93edde27, 0xd71cbbc05b4fa99a}, {0x00000008f76c77fc, 0x6c4bdaa26d4c3d68},
    {0x000000000c9cba54, 0x603e4e905d6f8a2f}, {0x00000000000d73f9, 0xf399dc0f88ec32b6},
    {0x0000000000000b41, 0x3c31dcbecbbdd802}, {0x0000000000000007, 0x950ae900808941ea},
    {0x0000000000000000, 0x04338e5b6dfe14a5}, {0x0000000000000000, 0x0001f2cf01972f57},
    {0x0000000000000000, 0x000000c4742fe352},
};
// 1/(2k+1) for k = 1..11.
inline constexpr U128 arctan_terms[] = {
    {0x5555555555555555, 0x5555555555555555}, {0x3333333333333333, 0x3333333333333333},
    {0x2492492492492492, 0x4924924924924925}, {0x1c71c71c71c71c71, 0xc71c71c71c71c71c},
    {0x1745d1745d1745d1, 0x745d1745d1745d17}, {0x13b13b13b13b13b1, 0x3b13b13b13b13b14},
    {0x1111111111111111, 0x1111111111111111}, {0x0f0f0f0f0f0f0f0f, 0x0f0f0f0f0f0f0f0f},
    {0x0d79435e50d79435, 0xe50d79435e50d794}, {0x0c30c30c30c30c30, 0xc30c30c30c30c30c},
    {0x0b21642c8590b216, 0x42c8590b21642c86},
};

inline constexpr Wide half_pi{{0xc90fdaa22168c234, 0xc4c6628b80dc1cd1}, 0, false};
// 2/pi x 2^256, truncated, most significant limb first.
inline constexpr std::uint64_t two_over_pi[4] = {0xa2f9836e4e441529, 0xfc2757d1f534ddc0,
                                                 0xdb6295993c439041, 0xfe5163abdebbc561};
// atan(i/16) for i = 1..16.
inline constexpr Wide arctan_of_sixteenths[16] = {
    {{0xffaaddb967ef4e36, 0xcb2792dc0e2e0d51}, -5, false},
    {{0xfeadd4d5617b6e32, 0xc897989f3e888ef8}, -4, false},
    {{0xbdcbda5e72d81134, 0x7b0b4f881c9c7488}, -3, false},
    {{0xfadbafc96406eb15, 0x6dc79ef5f7a217e6}, -3, false},
    {{0x9b13b9b83f5e5e69, 0xc5abb498d27af328}, -2, false},
    {{0xb7b0ca0f26f78473, 0x8aa32122dcfe4483}, -2, false},
    {{0xd327761e611fe5b6, 0x427c95e9001e7136}, -2, false},
    {{0xed63382b0dda7b45, 0x6fe445ecbc3a8d03}, -2, false},
    {{0x832bf4a6d9867e2a, 0x4b6a09cb61a515c1}, -1, false},
    {{0x8f005d5ef7f59f9b, 0x5c835e1665c43748}, -1, false},
    {{0x9a2f80e671bdda20, 0x4226f8e2204ff3bd}, -1, false},
    {{0xa4bc7d1934f70924, 0x19a87f2a457dac9f}, -1, false},
    {{0xaeac4c38b4d8c080, 0x14725e2f3e52070a}, -1, false},
    {{0xb8053e2bc2319e73, 0xcb2da55210a4443d}, -1, false},
    {{0xc0ce85b8ac526640, 0x89dd62c46e92fa25}, -1, false},
    {{0xc90fdaa22168c234, 0xc4c6628b80dc1cd1}, -1, false},
};

// |x| <= pi/4 in the significand's precision.
inline constexpr SoftExt quarter_pi = SoftExt::from_bits(false, 16382, 0xc90fdaa22168c234);

// x = n pi/2 + r for pi/4 < |x| < 2^32 (x's sign ignored); returns n mod 4.
constexpr unsigned reduce(SoftExt::Unpacked x, Wide& r) {
  // P = significand x 2/pi x 2^256 in five limbs, most significant first.
  std::uint64_t p[5] = {};
  std::uint64_t carry = 0;
  for (int j = 3; j >= 0; --j) {
    const U128 m = soft_detail::multiply(x.sig, two_over_pi[j]);
    const std::uint64_t lo = m.lo + carry;
    carry = m.hi + (lo < m.lo ? 1U : 0U);
    p[j + 1] = lo;
  }
  p[0] = carry;
  // x 2/pi = P x 2^(exp - 319): shifting P left by exp + 1 puts the binary
  // point above bit 320.
  const int s = x.exp + 1;
  std::uint64_t n = 0;
  if (s > 0) {
    n = p[0] >> (64 - s);
    for (int j = 0; j < 4; ++j) p[j] = (p[j] << s) | (p[j + 1] >> (64 - s));
    p[4] <<= s;
  }
  bool negative = false;
  if ((p[0] >> 63) != 0) {
    // Fraction above one half: the next multiple is nearer, r is negative.
    ++n;
    negative = true;
    std::uint64_t borrow = 0;
    for (int j = 4; j >= 0; --j) {
      const std::uint64_t v = p[j];
      p[j] = 0 - v - borrow;
      borrow = (v != 0 || borrow != 0) ? 1U : 0U;
    }
  }
  int first = 0;
  while (first < 5 && p[first] == 0) ++first;
  if (first == 5) {
    r = {{}, 0, negative};
    return static_cast<unsigned>(n & 3U);
  }
  const int lz = std::countl_zero(p[first]);
  const auto limb = [&](int j) { return j < 5 ? p[j] : std::uint64_t{0}; };
  U128 f{limb(first), limb(first + 1)};
  if (lz > 0) {
    f = {(f.hi << lz) | (f.lo >> (64 - lz)), (f.lo << lz) | (limb(first + 2) >> (64 - lz))};
  }
  r = multiply(Wide{f, -1 - (64 * first + lz), negative}, half_pi);
  return static_cast<unsigned>(n & 3U);
}

struct WideSinCos {
  Wide sin;
  Wide cos;
};

// |r| <= pi/4.
constexpr WideSinCos kernel(Wide r) {
  if (soft_detail::is_zero(r.sig)) return {r, one_minus(U128{})};
  const U128 z = square_fixed(r);
  return {multiply(r, one_minus(alternating_series(z, sine_terms))),
          one_minus(alternating_series(z, cosine_terms))};
}

struct SoftSinCos {
  SoftExt sin;
  SoftExt cos;
};

constexpr SoftSinCos sin_cos(SoftExt x) {
  if (!x.is_finite()) return {SoftExt::default_nan(), SoftExt::default_nan()};
  if (x.is_zero()) return {x, SoftExt(1)};
  const SoftExt::Unpacked u = x.unpack();
  if (!(soft_abs(x) <= quarter_pi)) {
    if (u.exp >= 32) return {SoftExt::default_nan(), SoftExt::default_nan()};
    Wide r;
    const unsigned quadrant = reduce(u, r);
    const WideSinCos k = kernel(r);
    Wide s = k.sin;
    Wide c = k.cos;
    switch (quadrant) {
      case 1: s = k.cos; c = negated(k.sin); break;
      case 2: s = negated(k.sin); c = negated(k.cos); break;
      case 3: s = negated(k.cos); c = k.sin; break;
      default: break;
    }
    if (u.negative) s = negated(s);
    return {rounded(s), rounded(c)};
  }
  const WideSinCos k = kernel(wide_of(u));
  return {rounded(k.sin), rounded(k.cos)};
}

constexpr SoftExt arctan(SoftExt x) {
  if (x.is_nan()) return soft_detail::quiet(x);
  if (x.is_zero()) return x;
  if (x.is_infinite()) return rounded({half_pi.sig, half_pi.exp, x.negative()});
  const SoftExt::Unpacked u = x.unpack();
  const Wide t{{u.sig, 0}, u.exp, false};
  unsigned i = 0;
  Wide reduced = t;  // u of the header
  const bool above_one = u.exp >= 0;
  if (!above_one) {
    if (u.exp >= -5) {
      // i = nearest(16 t), halves up, from floor(32 t); u = (16 t - i) / (16 + i t)
      i = u.exp == -5 ? 1U : static_cast<unsigned>(((u.sig >> (58 - u.exp)) + 1U) >> 1);
      const Wide wi = wide_of(std::uint64_t{i});
      const Wide sixteen_t{t.sig, t.exp + 4, false};
      reduced = divide(add(sixteen_t, negated(wi)), add(wide_of(std::uint64_t{16}), multiply(wi, t)));
    }
  } else if (u.exp >= 5) {
    reduced = divide(wide_of(std::uint64_t{1}), t);
  } else {
    // i = nearest(16 / t); u = (16 - i t) / (16 t + i)
    const std::uint64_t top = u.sig >> 32;
    i = static_cast<unsigned>(((1ULL << (35 - u.exp)) + top / 2) / top);
    const Wide wi = wide_of(std::uint64_t{i});
    const Wide sixteen_t{t.sig, t.exp + 4, false};
    reduced = divide(add(wide_of(std::uint64_t{16}), negated(multiply(wi, t))), add(sixteen_t, wi));
  }
  Wide a = reduced;
  if (!soft_detail::is_zero(reduced.sig)) {
    a = multiply(reduced, one_minus(alternating_series(square_fixed(reduced), arctan_terms)));
  }
  if (i > 0) a = add(arctan_of_sixteenths[i - 1], a);
  if (above_one) a = add(half_pi, negated(a));
  a.negative = u.negative;
  return rounded(a);
}

}  // namespace moontrack::soft_trig_detail
