// SPDX-License-Identifier: GPL-3.0-or-later
// The free-format text of a number, as a line of items writes it.

#include <string>

#include "textio/decimal_digits.h"
#include "textio/print_line.h"

namespace moontrack {

namespace {

// A number is shown with at most this many significant digits.
constexpr int free_format_digits = 7;

// Plain notation reaches down to this power of ten for the last digit and up
// to this many digits before the point.
constexpr int lowest_plain_power = -7;
constexpr int most_plain_integer_digits = 7;

// The digits of the number without sign position and trailing space.
std::string free_format_body(const DecimalDigits& d) {
  const std::string& digits = d.digits;
  const int n = static_cast<int>(digits.size());
  const int e = d.power;
  const int whole = n + e;  // digits before the point
  if (e >= lowest_plain_power && whole <= most_plain_integer_digits) {
    if (e >= 0) return digits + std::string(static_cast<std::size_t>(e), '0');
    if (whole > 0) {
      const auto w = static_cast<std::size_t>(whole);
      return digits.substr(0, w) + "." + digits.substr(w);
    }
    // No "0" before the point.
    return "." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
  }
  std::string body = digits.substr(0, 1);
  if (n > 1) body += "." + digits.substr(1);
  return body + "E" + exponent_digits(whole - 1);
}

}  // namespace

std::string free_format_text(float value) {
  const DecimalDigits d = round_half_up(decimal_digits_16(value), free_format_digits);
  // A negative zero is written as zero, with the space.
  const char sign = value < 0.0F ? '-' : ' ';
  return sign + free_format_body(d) + " ";
}

}  // namespace moontrack
