// SPDX-License-Identifier: GPL-3.0-or-later
#include "textio/decimal_digits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/run_failure.h"

namespace moontrack {

namespace {

// A non-negative integer in base 10^9, least significant limb first. The
// largest value needed is below 2^24 x 5^149 < 10^112: 13 limbs.
constexpr std::uint32_t limb_base = 1000000000U;
constexpr int limb_digits = 9;

struct BigDecimal {
  std::array<std::uint32_t, 14> limbs{};
  std::size_t size = 0;  // limbs in use; 0 for zero
};

BigDecimal big_from(std::uint32_t value) {
  BigDecimal b;
  while (value != 0) {
    b.limbs[b.size++] = value % limb_base;
    value /= limb_base;
  }
  return b;
}

// b = b x factor. A limb below 10^9 times a factor up to 2^32 plus the carry
// stays below 2^63.
void multiply(BigDecimal& b, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < b.size; ++i) {
    std::uint64_t t = std::uint64_t{b.limbs[i]} * factor + carry;
    b.limbs[i] = static_cast<std::uint32_t>(t % limb_base);
    carry = t / limb_base;
  }
  while (carry != 0) {
    b.limbs[b.size++] = static_cast<std::uint32_t>(carry % limb_base);
    carry /= limb_base;
  }
}

// b = b x base^count, in steps of base^step (base^step must not exceed 2^32).
void multiply_power(BigDecimal& b, std::uint64_t base, int step, int count) {
  std::uint64_t chunk = 1;
  for (int i = 0; i < step; ++i) chunk *= base;
  for (; count >= step; count -= step) multiply(b, chunk);
  std::uint64_t rest = 1;
  for (int i = 0; i < count; ++i) rest *= base;
  if (rest != 1) multiply(b, rest);
}

std::string big_to_digits(const BigDecimal& b) {
  if (b.size == 0) return "0";
  std::string s = std::to_string(b.limbs[b.size - 1]);
  for (std::size_t i = b.size - 1; i-- > 0;) {
    std::string part = std::to_string(b.limbs[i]);
    s.append(static_cast<std::size_t>(limb_digits) - part.size(), '0');
    s += part;
  }
  return s;
}

// Moves trailing zeros of the digits into the power; an all-zero or empty
// string becomes the zero value.
DecimalDigits normalised(std::string digits, int power) {
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return DecimalDigits{};
  std::size_t last = digits.find_last_not_of('0');
  power += static_cast<int>(digits.size() - 1 - last);
  return DecimalDigits{digits.substr(first, last - first + 1), power};
}

}  // namespace

DecimalDigits exact_decimal(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFFU;
  std::uint32_t mantissa = bits & 0x7FFFFFU;
  if (biased_exponent == 0xFFU) raise_failure(FailureMessage::overflow);
  int exponent = -149;  // value = mantissa x 2^exponent
  if (biased_exponent != 0) {
    mantissa |= 0x800000U;
    exponent = static_cast<int>(biased_exponent) - 150;
  }
  if (mantissa == 0) return DecimalDigits{};
  // Odd mantissa: fewer multiplications, and the same value.
  const int twos = std::countr_zero(mantissa);
  mantissa >>= twos;
  exponent += twos;

  BigDecimal b = big_from(mantissa);
  int power = 0;
  if (exponent >= 0) {
    multiply_power(b, 2, 30, exponent);
  } else {
    // m x 2^-j = m x 5^j x 10^-j
    multiply_power(b, 5, 13, -exponent);
    power = exponent;
  }
  return normalised(big_to_digits(b), power);
}

DecimalDigits round_half_up(const DecimalDigits& d, int keep) {
  const int n = static_cast<int>(d.digits.size());
  if (keep >= n) return d;
  if (keep < 0) return DecimalDigits{};
  // The dropped part starts with digits[keep]; the kept digits end one place
  // above it.
  const int power = d.power + (n - keep);
  const auto cut = static_cast<std::size_t>(keep);
  std::string kept = d.digits.substr(0, cut);
  if (d.digits[cut] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      kept[i - 1] = static_cast<char>(kept[i - 1] + 1);
    }
  }
  return normalised(kept, power);
}

DecimalDigits decimal_digits_16(float value) {
  // Rounding on the 17th digit alone is rounding to nearest: the exact
  // expansion is finite, so "5 or more" there is either above the midpoint
  // or exactly on it, and the tie goes away from zero.
  return round_half_up(exact_decimal(value), 16);
}

std::string exponent_digits(int exponent) {
  std::string text = exponent < 0 ? "-" : "+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

}  // namespace moontrack
