// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 80-bit extended format in software: sign, 15-bit exponent and a
// 64-bit significand with its integer bit, and the basic operations rounded
// as the x87 rounds them with 64-bit precision control and the rounding mode
// to nearest, ties to even.
//
// It is the evaluation type on targets whose long double is not the x87
// format (binary128, double, double-double), where rounding at 53 or 113
// bits would give other stored floats in rare cases. Everything here is
// integer arithmetic, so the results do not depend on the target's floating
// point; the code is compiled and compared with the hardware on x86 too.
//
//   + - * /, soft_sqrt   correctly rounded, gradual underflow to the x87
//                        denormals, overflow to infinity
//   soft_floor, soft_nearest   exact
//   from float, double, integers   exact; from long double: rounded once
//   to float, double     rounded once (ties to even), subnormals, infinity
//   comparisons          IEEE: NaN unordered, -0 == +0
// NaN payloads are not modelled beyond "a quiet NaN"; no NaN or infinity
// ever leaves the checked arithmetic built on this.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace moontrack {

namespace soft_detail {

#if defined(__SIZEOF_INT128__) && !defined(MOONTRACK_SOFT_EXT_LIMBS)
#define MOONTRACK_SOFT_EXT_NATIVE_128 1
__extension__ using native_u128 = unsigned __int128;
#else
#define MOONTRACK_SOFT_EXT_NATIVE_128 0
#endif

#if __LDBL_MANT_DIG__ == 113
// The bits of a binary128 long double, whatever the arithmetic uses: every
// target with that format has a 128-bit integer.
__extension__ using binary128_bits = unsigned __int128;
#endif

// An unsigned 128-bit number as two 64-bit halves (numeric, not byte order).
struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

constexpr bool operator==(U128 a, U128 b) { return a.hi == b.hi && a.lo == b.lo; }
constexpr bool less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
constexpr bool is_zero(U128 a) { return (a.hi | a.lo) == 0; }

constexpr U128 add(U128 a, U128 b, bool& carry) {
  const std::uint64_t lo = a.lo + b.lo;
  const std::uint64_t c0 = lo < a.lo ? 1U : 0U;
  const std::uint64_t hi1 = a.hi + b.hi;
  const std::uint64_t hi = hi1 + c0;
  carry = hi1 < a.hi || hi < hi1;
  return {hi, lo};
}

constexpr U128 sub(U128 a, U128 b) {
  const std::uint64_t borrow = a.lo < b.lo ? 1U : 0U;
  return {a.hi - b.hi - borrow, a.lo - b.lo};
}

constexpr U128 shift_left(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {a.lo << (n - 64), 0};
  return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

constexpr U128 shift_right(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {0, a.hi >> (n - 64)};
  return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

// Shifted right by n, with every bit shifted out ORed into the lowest bit,
// so that rounding later still sees that something was there.
constexpr U128 shift_right_jam(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {0, is_zero(a) ? 0U : 1U};
  const U128 kept = shift_right(a, n);
  const U128 back = shift_left(kept, n);
  return {kept.hi, kept.lo | (back == a ? 0U : 1U)};
}

constexpr int leading_zeros(U128 a) {
  return a.hi != 0 ? std::countl_zero(a.hi) : 64 + std::countl_zero(a.lo);
}

constexpr U128 multiply(std::uint64_t a, std::uint64_t b) {
#if MOONTRACK_SOFT_EXT_NATIVE_128
  const native_u128 p = static_cast<native_u128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a0 = a & 0xffffffffU;
  const std::uint64_t a1 = a >> 32;
  const std::uint64_t b0 = b & 0xffffffffU;
  const std::uint64_t b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0;
  const std::uint64_t p01 = a0 * b1;
  const std::uint64_t p10 = a1 * b0;
  const std::uint64_t p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffU) + (p10 & 0xffffffffU);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffU)};
#endif
}

// n / d for n.hi < d and d >= 2^63: the 64-bit quotient and the remainder.
constexpr std::uint64_t divide(U128 n, std::uint64_t d, std::uint64_t& remainder) {
#if MOONTRACK_SOFT_EXT_NATIVE_128
  const native_u128 whole = (static_cast<native_u128>(n.hi) << 64) | n.lo;
  const auto q = static_cast<std::uint64_t>(whole / d);
  remainder = n.lo - q * d;
  return q;
#else
  // Two steps of 64 by 32 bits (schoolbook division with 32-bit digits).
  constexpr std::uint64_t base = 1ULL << 32;
  const std::uint64_t d1 = d >> 32;
  const std::uint64_t d0 = d & 0xffffffffU;
  const std::uint64_t n1 = n.lo >> 32;
  const std::uint64_t n0 = n.lo & 0xffffffffU;
  std::uint64_t q1 = n.hi / d1;
  std::uint64_t rhat = n.hi - q1 * d1;
  while (q1 >= base || q1 * d0 > ((rhat << 32) | n1)) {
    --q1;
    rhat += d1;
    if (rhat >= base) break;
  }
  const std::uint64_t n21 = (n.hi << 32) + n1 - q1 * d;
  std::uint64_t q0 = n21 / d1;
  rhat = n21 - q0 * d1;
  while (q0 >= base || q0 * d0 > ((rhat << 32) | n0)) {
    --q0;
    rhat += d1;
    if (rhat >= base) break;
  }
  remainder = (n21 << 32) + n0 - q0 * d;
  return (q1 << 32) + q0;
#endif
}

// floor(sqrt(n)) for n >= 2^126, and whether n - root^2 exceeds the root
// (then the exact root lies above root + 1/2) or is zero. Digit by digit.
constexpr std::uint64_t square_root_by_digits(U128 n, bool& above_half, bool& exact) {
  U128 rem{};
  std::uint64_t root = 0;
  for (int i = 0; i < 64; ++i) {
    rem = shift_left(rem, 2);
    rem.lo |= n.hi >> 62;
    n = shift_left(n, 2);
    const U128 trial{root >> 62, (root << 2) | 1U};
    root <<= 1;
    if (!less(rem, trial)) {
      rem = sub(rem, trial);
      root |= 1U;
    }
  }
  above_half = rem.hi != 0 || rem.lo > root;
  exact = is_zero(rem);
  return root;
}

// The same from a double estimate above the root (error below 2^13 in
// 2^64) and one integer Newton step from above, which lands on the root or
// one above it.
constexpr std::uint64_t square_root(U128 n, bool& above_half, bool& exact) {
  if (std::is_constant_evaluated() || n.hi >= 0xfffffffffffff000U) return square_root_by_digits(n, above_half, exact);
  const double estimate = std::sqrt(static_cast<double>(n.hi)) * 0x1p32;
  const std::uint64_t start = static_cast<std::uint64_t>(estimate);
  const std::uint64_t r0 = start > ~0ULL - (1ULL << 13) ? ~0ULL : start + (1ULL << 13);
  std::uint64_t unused = 0;
  const std::uint64_t q = divide(n, r0, unused);
  // (r0 + q) / 2 without overflow
  std::uint64_t root = (r0 >> 1) + (q >> 1) + (r0 & q & 1U);
  U128 square = multiply(root, root);
  if (less(n, square)) {
    --root;
    square = multiply(root, root);
  }
  const U128 rem = sub(n, square);
  above_half = rem.hi != 0 || rem.lo > root;
  exact = is_zero(rem);
  return root;
}

inline constexpr int exponent_bias = 16383;
inline constexpr unsigned max_biased = 0x7fff;
inline constexpr std::uint64_t integer_bit = 1ULL << 63;
inline constexpr std::uint64_t half = 1ULL << 63;

}  // namespace soft_detail

struct SoftExt {
  // The significand with the explicit integer bit in bit 63 (0 for a zero,
  // below 2^63 for a denormal), and the sign in bit 15 above the biased
  // exponent (16383 for [1, 2), 0 for zeros and denormals, 0x7fff for
  // infinities and NaNs), as the x87 holds them.
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;

  constexpr SoftExt() = default;
  constexpr SoftExt(float f) : SoftExt(from_binary<std::uint32_t, 24, 8>(std::bit_cast<std::uint32_t>(f))) {}
  constexpr SoftExt(double d) : SoftExt(from_binary<std::uint64_t, 53, 11>(std::bit_cast<std::uint64_t>(d))) {}
  constexpr SoftExt(long double v) : SoftExt(from_long_double(v)) {}
  template <std::integral T>
  constexpr SoftExt(T n) : SoftExt(from_integer(is_negative(n), magnitude_of(n))) {}

  static constexpr SoftExt from_bits(bool negative, unsigned biased, std::uint64_t sig) {
    SoftExt r;
    r.significand = sig;
    r.sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | biased);
    return r;
  }
  static constexpr SoftExt infinity(bool negative) {
    return from_bits(negative, soft_detail::max_biased, soft_detail::integer_bit);
  }
  // The x87's default NaN ("indefinite"), the result of an invalid operation.
  static constexpr SoftExt default_nan() { return from_bits(true, soft_detail::max_biased, 0xc000000000000000U); }

  constexpr bool negative() const { return (sign_exponent & 0x8000U) != 0; }
  constexpr unsigned biased() const { return sign_exponent & 0x7fffU; }
  constexpr bool is_nan() const { return biased() == soft_detail::max_biased && (significand << 1) != 0; }
  constexpr bool is_infinite() const { return biased() == soft_detail::max_biased && (significand << 1) == 0; }
  constexpr bool is_finite() const { return biased() != soft_detail::max_biased; }
  constexpr bool is_zero() const { return biased() == 0 && significand == 0; }

  explicit constexpr operator float() const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(to_binary(24, 8)));
  }
  explicit constexpr operator double() const { return std::bit_cast<double>(to_binary(53, 11)); }
  explicit operator long double() const { return to_long_double(); }
  // Toward zero, as a C++ conversion does; the value must fit.
  template <std::integral T>
  explicit constexpr operator T() const {
    const std::uint64_t m = truncated_magnitude();
    if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(negative() ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m));
    } else {
      return static_cast<T>(m);
    }
  }

  // A finite non-zero value as m x 2^(exp - 63) with m >= 2^63 (denormals
  // normalised).
  struct Unpacked {
    bool negative;
    int exp;
    std::uint64_t sig;
  };
  constexpr Unpacked unpack() const {
    if (biased() != 0) return {negative(), static_cast<int>(biased()) - soft_detail::exponent_bias, significand};
    const int lz = std::countl_zero(significand);
    return {negative(), 1 - soft_detail::exponent_bias - lz, significand << lz};
  }

  // (hi + lo / 2^64) x 2^(exp - 63), hi >= 2^63, rounded once to the format.
  static constexpr SoftExt round_pack(bool negative, int exp, std::uint64_t hi, std::uint64_t lo) {
    int biased_exp = exp + soft_detail::exponent_bias;
    if (biased_exp < 1) [[unlikely]] {
      const soft_detail::U128 v = soft_detail::shift_right_jam({hi, lo}, 1 - biased_exp);
      hi = v.hi;
      lo = v.lo;
      biased_exp = 0;
    }
    if (lo > soft_detail::half || (lo == soft_detail::half && (hi & 1U) != 0)) {
      ++hi;
      if (hi == 0) {
        hi = soft_detail::integer_bit;
        ++biased_exp;
      }
    }
    if (biased_exp == 0 && (hi & soft_detail::integer_bit) != 0) biased_exp = 1;
    if (biased_exp >= static_cast<int>(soft_detail::max_biased)) [[unlikely]] return infinity(negative);
    return from_bits(negative, static_cast<unsigned>(biased_exp), hi);
  }

 private:
  template <std::integral T>
  static constexpr bool is_negative(T n) {
    if constexpr (std::is_signed_v<T>) {
      return n < 0;
    } else {
      return false;
    }
  }
  template <std::integral T>
  static constexpr std::uint64_t magnitude_of(T n) {
    if constexpr (std::is_signed_v<T>) {
      return n < 0 ? static_cast<std::uint64_t>(-(static_cast<std::int64_t>(n) + 1)) + 1U
                   : static_cast<std::uint64_t>(n);
    } else {
      return static_cast<std::uint64_t>(n);
    }
  }

  static constexpr SoftExt from_integer(bool negative, std::uint64_t m) {
    if (m == 0) return {};
    const int lz = std::countl_zero(m);
    return from_bits(negative, static_cast<unsigned>(soft_detail::exponent_bias + 63 - lz), m << lz);
  }

  // An IEEE binary format with `precision` significand bits (hidden bit
  // included) and `exp_bits` exponent bits, exactly.
  template <typename Bits, int precision, int exp_bits>
  static constexpr SoftExt from_binary(Bits bits) {
    constexpr int fraction_bits = precision - 1;
    constexpr int total = fraction_bits + exp_bits + 1;
    constexpr unsigned exp_max = (1U << exp_bits) - 1;
    constexpr int bias = static_cast<int>(exp_max >> 1);
    const bool negative = ((bits >> (total - 1)) & 1U) != 0;
    const auto e = static_cast<unsigned>((bits >> fraction_bits) & exp_max);
    const auto fraction = static_cast<std::uint64_t>(bits & ((Bits{1} << fraction_bits) - 1U));
    if (e == exp_max) {
      if (fraction == 0) return infinity(negative);
      return from_bits(negative, soft_detail::max_biased,
                       0xc000000000000000U | (fraction << (63 - fraction_bits)));
    }
    if (e == 0) {
      if (fraction == 0) return from_bits(negative, 0, 0);
      const int lz = std::countl_zero(fraction);
      // fraction x 2^(1 - bias - fraction_bits)
      const int exp = 63 - lz + 1 - bias - fraction_bits;
      return from_bits(negative, static_cast<unsigned>(exp + soft_detail::exponent_bias), fraction << lz);
    }
    return from_bits(negative, static_cast<unsigned>(static_cast<int>(e) - bias + soft_detail::exponent_bias),
                     soft_detail::integer_bit | (fraction << (63 - fraction_bits)));
  }

  // The bits of the value in an IEEE binary format of at most 64 bits,
  // rounded once (ties to even), with subnormals and overflow to infinity.
  constexpr std::uint64_t to_binary(int precision, int exp_bits) const {
    const int fraction_bits = precision - 1;
    const std::uint64_t exp_max = (1ULL << exp_bits) - 1;
    const int bias = static_cast<int>(exp_max >> 1);
    const std::uint64_t sign = (negative() ? 1ULL : 0ULL) << (fraction_bits + exp_bits);
    if (biased() == soft_detail::max_biased) {
      if (is_infinite()) return sign | (exp_max << fraction_bits);
      return sign | (exp_max << fraction_bits) | (1ULL << (fraction_bits - 1)) |
             ((significand << 2) >> (66 - fraction_bits));
    }
    if (is_zero()) return sign;
    const Unpacked u = unpack();
    const int min_exp = 1 - bias;
    if (u.exp > bias) return sign | (exp_max << fraction_bits);
    int shift = 64 - precision;
    if (u.exp < min_exp) shift += min_exp - u.exp;
    const soft_detail::U128 v = soft_detail::shift_right_jam({u.sig, 0}, shift);
    std::uint64_t keep = v.hi;
    if (v.lo > soft_detail::half || (v.lo == soft_detail::half && (keep & 1U) != 0)) ++keep;
    if (u.exp < min_exp) return sign | keep;  // subnormal, or the smallest normal
    // The hidden bit adds one to the exponent field; a carry out of the
    // rounding moves it on by one more, up to the infinity pattern.
    const std::uint64_t field = static_cast<std::uint64_t>(u.exp + bias - 1);
    const std::uint64_t body = (field << fraction_bits) + keep;
    if ((body >> fraction_bits) >= exp_max) return sign | (exp_max << fraction_bits);
    return sign | body;
  }

  constexpr std::uint64_t truncated_magnitude() const {
    if (!is_finite() || is_zero()) return 0;
    const Unpacked u = unpack();
    if (u.exp < 0) return 0;
    if (u.exp >= 63) return u.exp == 63 ? u.sig : ~0ULL;
    return u.sig >> (63 - u.exp);
  }

  static constexpr SoftExt from_long_double(long double v);
  long double to_long_double() const;
};

namespace soft_detail {

constexpr SoftExt add_magnitudes(bool negative, SoftExt::Unpacked a, SoftExt::Unpacked b) {
  // |a| >= |b|
  const U128 big{a.sig, 0};
  const U128 small = shift_right_jam({b.sig, 0}, a.exp - b.exp);
  bool carry = false;
  U128 s = add(big, small, carry);
  int exp = a.exp;
  if (carry) {
    s = shift_right_jam(s, 1);
    s.hi |= integer_bit;
    ++exp;
  }
  return SoftExt::round_pack(negative, exp, s.hi, s.lo);
}

constexpr SoftExt subtract_magnitudes(bool negative, SoftExt::Unpacked a, SoftExt::Unpacked b) {
  // |a| >= |b|; the bits of b shifted beyond the window only matter as a
  // sticky bit, which survives the subtraction because a difference that
  // loses more than one leading bit comes from an exponent gap below 2.
  const U128 small = shift_right_jam({b.sig, 0}, a.exp - b.exp);
  U128 d = sub({a.sig, 0}, small);
  if (is_zero(d)) return {};
  const int lz = leading_zeros(d);
  d = shift_left(d, lz);
  return SoftExt::round_pack(negative, a.exp - lz, d.hi, d.lo);
}

constexpr bool magnitude_less(SoftExt::Unpacked a, SoftExt::Unpacked b) {
  return a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig);
}

constexpr SoftExt quiet(SoftExt x) {
  x.significand |= 0xc000000000000000U;
  return x;
}

constexpr SoftExt quiet_if_nan(SoftExt x) { return x.is_nan() ? quiet(x) : x; }

// The NaN an operation with a NaN operand gives: the operand's, quieted
// (of two, the one with the larger significand, as the x87 chooses).
constexpr SoftExt nan_result(SoftExt a, SoftExt b) {
  if (a.is_nan() && b.is_nan()) return quiet((a.significand << 1) >= (b.significand << 1) ? a : b);
  return quiet(a.is_nan() ? a : b);
}

}  // namespace soft_detail

constexpr SoftExt operator-(SoftExt x) {
  x.sign_exponent ^= 0x8000U;
  return x;
}

constexpr SoftExt operator+(SoftExt a, SoftExt b) {
  if (!a.is_finite() || !b.is_finite()) [[unlikely]] {
    if (a.is_nan() || b.is_nan()) return soft_detail::nan_result(a, b);
    if (a.is_infinite() && b.is_infinite() && a.negative() != b.negative()) return SoftExt::default_nan();
    return a.is_infinite() ? a : b;
  }
  if (a.is_zero()) {
    if (b.is_zero()) return SoftExt::from_bits(a.negative() && b.negative(), 0, 0);
    return b;
  }
  if (b.is_zero()) return a;
  SoftExt::Unpacked ua = a.unpack();
  SoftExt::Unpacked ub = b.unpack();
  if (soft_detail::magnitude_less(ua, ub)) {
    const SoftExt::Unpacked t = ua;
    ua = ub;
    ub = t;
  }
  if (ua.negative == ub.negative) return soft_detail::add_magnitudes(ua.negative, ua, ub);
  return soft_detail::subtract_magnitudes(ua.negative, ua, ub);
}

constexpr SoftExt operator-(SoftExt a, SoftExt b) {
  if (b.is_nan()) return a + b;
  return a + (-b);
}

constexpr SoftExt operator*(SoftExt a, SoftExt b) {
  const bool negative = a.negative() != b.negative();
  if (!a.is_finite() || !b.is_finite()) [[unlikely]] {
    if (a.is_nan() || b.is_nan()) return soft_detail::nan_result(a, b);
    if (a.is_zero() || b.is_zero()) return SoftExt::default_nan();
    return SoftExt::infinity(negative);
  }
  if (a.is_zero() || b.is_zero()) return SoftExt::from_bits(negative, 0, 0);
  const SoftExt::Unpacked ua = a.unpack();
  const SoftExt::Unpacked ub = b.unpack();
  soft_detail::U128 p = soft_detail::multiply(ua.sig, ub.sig);
  int exp = ua.exp + ub.exp;
  if ((p.hi & soft_detail::integer_bit) != 0) {
    ++exp;
  } else {
    p = soft_detail::shift_left(p, 1);
  }
  return SoftExt::round_pack(negative, exp, p.hi, p.lo);
}

constexpr SoftExt operator/(SoftExt a, SoftExt b) {
  const bool negative = a.negative() != b.negative();
  if (!a.is_finite() || !b.is_finite()) [[unlikely]] {
    if (a.is_nan() || b.is_nan()) return soft_detail::nan_result(a, b);
    if (a.is_infinite() && b.is_infinite()) return SoftExt::default_nan();
    if (a.is_infinite()) return SoftExt::infinity(negative);
    return SoftExt::from_bits(negative, 0, 0);
  }
  if (b.is_zero()) {
    if (a.is_zero()) return SoftExt::default_nan();
    return SoftExt::infinity(negative);
  }
  if (a.is_zero()) return SoftExt::from_bits(negative, 0, 0);
  const SoftExt::Unpacked ua = a.unpack();
  const SoftExt::Unpacked ub = b.unpack();
  soft_detail::U128 n{ua.sig, 0};
  int exp = ua.exp - ub.exp - 1;
  if (ua.sig >= ub.sig) {
    n = {ua.sig >> 1, ua.sig << 63};
    ++exp;
  }
  std::uint64_t rem = 0;
  const std::uint64_t q = soft_detail::divide(n, ub.sig, rem);
  // The remainder against half the divisor decides the rounding.
  std::uint64_t lo = 0;
  if (rem != 0) {
    const std::uint64_t other = ub.sig - rem;
    lo = rem > other ? soft_detail::half + 1U : rem == other ? soft_detail::half : 1U;
  }
  return SoftExt::round_pack(negative, exp, q, lo);
}

constexpr SoftExt& operator+=(SoftExt& a, SoftExt b) { return a = a + b; }
constexpr SoftExt& operator-=(SoftExt& a, SoftExt b) { return a = a - b; }
constexpr SoftExt& operator*=(SoftExt& a, SoftExt b) { return a = a * b; }
constexpr SoftExt& operator/=(SoftExt& a, SoftExt b) { return a = a / b; }

namespace soft_detail {

// -1, 0 or 1 for two values that are not NaN.
constexpr int compare(SoftExt a, SoftExt b) {
  if (a.is_zero() && b.is_zero()) return 0;
  if (a.negative() != b.negative()) return a.negative() ? -1 : 1;
  int m = 0;
  if (a.biased() != b.biased()) {
    m = a.biased() < b.biased() ? -1 : 1;
  } else if (a.significand != b.significand) {
    m = a.significand < b.significand ? -1 : 1;
  }
  return a.negative() ? -m : m;
}

}  // namespace soft_detail

constexpr bool operator==(SoftExt a, SoftExt b) {
  return !a.is_nan() && !b.is_nan() && soft_detail::compare(a, b) == 0;
}
constexpr bool operator<(SoftExt a, SoftExt b) {
  return !a.is_nan() && !b.is_nan() && soft_detail::compare(a, b) < 0;
}
constexpr bool operator<=(SoftExt a, SoftExt b) {
  return !a.is_nan() && !b.is_nan() && soft_detail::compare(a, b) <= 0;
}
constexpr bool operator>(SoftExt a, SoftExt b) { return b < a; }
constexpr bool operator>=(SoftExt a, SoftExt b) { return b <= a; }

constexpr SoftExt soft_abs(SoftExt x) {
  x.sign_exponent &= 0x7fffU;
  return x;
}

constexpr SoftExt soft_sqrt(SoftExt x) {
  if (x.is_zero() || x.is_nan()) return soft_detail::quiet_if_nan(x);
  if (x.negative()) return SoftExt::default_nan();
  if (x.is_infinite()) return x;
  const SoftExt::Unpacked u = x.unpack();
  const soft_detail::U128 n = (u.exp & 1) == 0 ? soft_detail::U128{u.sig >> 1, u.sig << 63}
                                                : soft_detail::U128{u.sig, 0};
  bool above_half = false;
  bool exact = false;
  const std::uint64_t root = soft_detail::square_root(n, above_half, exact);
  const std::uint64_t lo = exact ? 0U : above_half ? soft_detail::half + 1U : 1U;
  return SoftExt::round_pack(false, u.exp >> 1, root, lo);
}

// Largest whole number not greater than x; zeros, infinities and NaNs as
// they stand.
constexpr SoftExt soft_floor(SoftExt x) {
  if (!x.is_finite() || x.is_zero()) return x;
  const int exp = static_cast<int>(x.biased()) - soft_detail::exponent_bias;
  if (exp >= 63) return x;
  if (exp < 0) return x.negative() ? SoftExt(-1) : SoftExt{};
  const int fraction_bits = 63 - exp;
  const std::uint64_t mask = (1ULL << fraction_bits) - 1U;
  if ((x.significand & mask) == 0) return x;
  if (!x.negative()) return SoftExt::from_bits(false, x.biased(), x.significand & ~mask);
  const std::uint64_t up = (x.significand & ~mask) + (1ULL << fraction_bits);
  if (up == 0) return SoftExt::from_bits(true, x.biased() + 1, soft_detail::integer_bit);
  return SoftExt::from_bits(true, x.biased(), up);
}

// The nearest whole number, halves to even (the sign of a zero result kept).
constexpr SoftExt soft_nearest(SoftExt x) {
  if (!x.is_finite() || x.is_zero()) return x;
  const int exp = static_cast<int>(x.biased()) - soft_detail::exponent_bias;
  if (exp >= 63) return x;
  if (exp < -1) return SoftExt::from_bits(x.negative(), 0, 0);
  if (exp == -1) {
    if (x.significand == soft_detail::integer_bit) return SoftExt::from_bits(x.negative(), 0, 0);
    return x.negative() ? SoftExt(-1) : SoftExt(1);
  }
  const int fraction_bits = 63 - exp;
  const std::uint64_t unit = 1ULL << fraction_bits;
  const std::uint64_t fraction = x.significand & (unit - 1U);
  const std::uint64_t whole = x.significand & ~(unit - 1U);
  const std::uint64_t half_unit = unit >> 1;
  if (fraction < half_unit || (fraction == half_unit && (whole & unit) == 0)) {
    return SoftExt::from_bits(x.negative(), x.biased(), whole);
  }
  const std::uint64_t up = whole + unit;
  if (up == 0) return SoftExt::from_bits(x.negative(), x.biased() + 1, soft_detail::integer_bit);
  return SoftExt::from_bits(x.negative(), x.biased(), up);
}

namespace soft_detail {

// The value of a long double, by arithmetic that only scales by powers of
// two and takes whole parts (exact in every format with at most 113 bits),
// so that it also works during constant evaluation.
constexpr SoftExt from_long_double_by_scaling(long double v) {
  if (v != v) return SoftExt::default_nan();
  const bool negative = __builtin_signbit(v) != 0;
  long double a = negative ? -v : v;
  if (a == 0.0L) return SoftExt::from_bits(negative, 0, 0);
  if (a > LDBL_MAX) return SoftExt::infinity(negative);
  int e = 0;
  while (a >= 0x1p1000L) {
    a *= 0x1p-1000L;
    e += 1000;
  }
  while (a < 0x1p-1000L) {
    a *= 0x1p1000L;
    e -= 1000;
  }
  while (a >= 0x1p64L) {
    a *= 0.5L;
    ++e;
  }
  while (a < 0x1p63L) {
    a *= 2.0L;
    --e;
  }
  const auto hi = static_cast<std::uint64_t>(a);
  const auto lo = static_cast<std::uint64_t>((a - static_cast<long double>(hi)) * 0x1p64L);
  return SoftExt::round_pack(negative, e + 63, hi, lo);
}

}  // namespace soft_detail

constexpr SoftExt SoftExt::from_long_double(long double v) {
#if __LDBL_MANT_DIG__ == 53
  return SoftExt(static_cast<double>(v));
#elif __LDBL_MANT_DIG__ == 106
  // A double-double: the sum of its two doubles, rounded once.
  const auto head = static_cast<double>(v);
  const auto tail = static_cast<double>(v - static_cast<long double>(head));
  return SoftExt(head) + SoftExt(tail);
#elif __LDBL_MANT_DIG__ == 64
  if (std::is_constant_evaluated()) return soft_detail::from_long_double_by_scaling(v);
  // The x87 layout in memory (x86 is little-endian): significand, then
  // sign and exponent.
  SoftExt r;
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &v, sizeof v);
  std::memcpy(&r.significand, bytes, 8);
  std::uint16_t se = 0;
  std::memcpy(&se, bytes + 8, 2);
  r.sign_exponent = se;
  return r;
#elif __LDBL_MANT_DIG__ == 113
  if (std::is_constant_evaluated()) return soft_detail::from_long_double_by_scaling(v);
  // binary128 read as one 128-bit integer: its bit order is the integer's
  // on both byte orders.
  soft_detail::binary128_bits bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = (bits >> 127) != 0;
  const auto e = static_cast<unsigned>((bits >> 112) & 0x7fffU);
  const soft_detail::binary128_bits fraction = bits & ((static_cast<soft_detail::binary128_bits>(1) << 112) - 1U);
  if (e == 0x7fffU) {
    if (fraction == 0) return infinity(negative);
    return soft_detail::quiet(from_bits(negative, 0x7fffU, static_cast<std::uint64_t>(fraction >> 49)));
  }
  if (e == 0 && fraction == 0) return from_bits(negative, 0, 0);
  // Significand with its leading bit at bit 127; a subnormal is normalised.
  soft_detail::binary128_bits sig = e == 0 ? fraction : (fraction | (static_cast<soft_detail::binary128_bits>(1) << 112));
  int exp = e == 0 ? 1 - soft_detail::exponent_bias : static_cast<int>(e) - soft_detail::exponent_bias;
  const soft_detail::U128 wide{static_cast<std::uint64_t>(sig >> 64), static_cast<std::uint64_t>(sig)};
  const int lz = soft_detail::leading_zeros(wide);
  const soft_detail::U128 top = soft_detail::shift_left(wide, lz);
  exp -= lz - 15;
  return round_pack(negative, exp, top.hi, top.lo);
#else
#error "unknown long double format"
#endif
}

inline long double SoftExt::to_long_double() const {
#if __LDBL_MANT_DIG__ == 53
  return static_cast<long double>(static_cast<double>(*this));
#elif __LDBL_MANT_DIG__ == 106
  const double head = static_cast<double>(*this);
  const double tail = static_cast<double>(*this - SoftExt(head));  // exact
  return static_cast<long double>(head) + static_cast<long double>(tail);
#elif __LDBL_MANT_DIG__ == 64
  long double v = 0.0L;
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  std::memcpy(&v, bytes, sizeof v);
  return v;
#elif __LDBL_MANT_DIG__ == 113
  // Exact: 64 bits fit in 113, and the exponent ranges are the same.
  using native_u128 = soft_detail::binary128_bits;
  const native_u128 sign = static_cast<native_u128>(negative() ? 1U : 0U) << 127;
  native_u128 bits = sign;
  if (biased() == soft_detail::max_biased) {
    bits |= static_cast<native_u128>(0x7fffU) << 112;
    bits |= static_cast<native_u128>(significand & ~soft_detail::integer_bit) << 49;
  } else if (!is_zero()) {
    const Unpacked u = unpack();
    if (u.exp >= 1 - soft_detail::exponent_bias) {
      bits |= static_cast<native_u128>(static_cast<unsigned>(u.exp + soft_detail::exponent_bias)) << 112;
      bits |= static_cast<native_u128>(u.sig & ~soft_detail::integer_bit) << 49;
    } else {
      // An x87 denormal is a binary128 subnormal: sig x 2^(exp - 63) in
      // units of 2^-16494.
      const int shift = u.exp + 16431;
      bits |= shift >= 0 ? static_cast<native_u128>(u.sig) << shift : static_cast<native_u128>(u.sig >> -shift);
    }
  }
  long double v = 0.0L;
  std::memcpy(&v, &bits, sizeof v);
  return v;
#endif
}

}  // namespace moontrack
