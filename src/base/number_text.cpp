// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace moontrack {
namespace {

// Reads a decimal number in two passes: well_formed settles the grammar, then std::from_chars
// converts, since by itself it would also take "inf" and "nan". The signed reader strips one sign
// and passes the rest to the unsigned one, which takes none. So "+-5" is refused.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when `s` is digits with at most one point and at least one digit,
// then optionally e|E, a sign, and at least one digit.
bool well_formed(std::string_view s) {
  std::size_t i = 0;
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      // A second point stops here too: "1.2.3" then fails the exponent test.
      break;
    }
  }
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<double> unsigned_number_of_text(std::string_view text) {
  if (text.size() > number_text_max || !well_formed(text)) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 1e400 passes the grammar and is refused here by the error code.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> number_of_text(std::string_view text) {
  // Tested before the sign is stripped, so the sign counts towards the limit.
  if (text.size() > number_text_max) return std::nullopt;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::optional<double> value = unsigned_number_of_text(text);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace moontrack
