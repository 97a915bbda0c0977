// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal digits of a float, shared by the free format and the template
// fields.
#pragma once

#include <string>

namespace moontrack {

// A non-negative decimal value D x 10^power.
struct DecimalDigits {
  std::string digits = "0";  // significant digits: no leading or trailing zeros; "0" for zero
  int power = 0;             // power of ten of the last digit; 0 for zero
};

inline bool is_zero(const DecimalDigits& d) { return d.digits == "0"; }

// Number of digits before the point (digits + power); 0 or less below 1.
inline int integer_digit_count(const DecimalDigits& d) {
  return static_cast<int>(d.digits.size()) + d.power;
}

// Exact decimal value of a float's magnitude.
//
// Given:  value   float, finite
// Returns: DecimalDigits of |value|, all its digits (at most 112).
// Notes:
//  1. Worked with integers (value = m x 2^k, expanded as m x 2^k or as
//     m x 5^-k x 10^k), so it is exact and does not depend on the locale.
//  2. A zero of either sign gives "0".
//  3. An infinity or a NaN raises Overflow: such values never reach output in
//     a run, as the checked arithmetic refuses to store them.
DecimalDigits exact_decimal(float value);

// Keeps the first `keep` significant digits, rounding half up on the
// magnitude (the dropped part 5 or more adds one to the last kept digit,
// carrying through nines; all nines become a 1 one place higher).
//
// Given:  d       DecimalDigits
//         keep    number of digits to keep, any integer
// Returns: the rounded value, trailing zeros dropped.
// Notes:
//  1. keep 0: a 1 one place above the first digit when that digit is 5 or
//     more, else zero. keep below 0: zero.
//  2. keep at or above the digit count returns d unchanged.
DecimalDigits round_half_up(const DecimalDigits& d, int keep);

// The float's value rounded to 16 significant digits, trailing zeros dropped.
//
// Given:  value   float, finite
// Returns: DecimalDigits of |value|.
// Notes:
//  1. Rounded to nearest from the exact value; an exact tie (possible, for
//     example 2^-24 = 5.9604644775390625E-08) goes away from zero.
//  2. Failures as exact_decimal.
DecimalDigits decimal_digits_16(float value);

// The sign and at least two digits of a power of ten: "+07", "-08", "+38".
std::string exponent_digits(int exponent);

}  // namespace moontrack
