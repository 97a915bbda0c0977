// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/coordinates.h"

#include <charconv>
#include <cmath>
#include <string>

namespace moontrack {
namespace {

int hemisphere_sign(char ch, Axis axis) {
  const char c = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  if (axis == Axis::latitude) {
    if (c == 'N') return 1;
    if (c == 'S') return -1;
  } else {
    if (c == 'E') return 1;
    if (c == 'W') return -1;
  }
  return 0;
}

}  // namespace

// An unsigned decimal number: digits with at most one point, at least one
// digit. Nothing else (no exponent, no sign, no blanks).
std::optional<double> unsigned_decimal(std::string_view s) {
  if (s.empty() || s.size() > 32) return std::nullopt;
  int digits = 0;
  int points = 0;
  for (const char ch : s) {
    if (ch >= '0' && ch <= '9') {
      ++digits;
    } else if (ch == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> parse_coordinate(std::string_view text, Axis axis) {
  std::string_view s = text;
  int sign = 1;
  bool signed_already = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    sign = s.front() == '-' ? -1 : 1;
    signed_already = true;
    s.remove_prefix(1);
  }
  if (!s.empty() && hemisphere_sign(s.front(), axis) != 0) {
    if (signed_already) return std::nullopt;
    sign = hemisphere_sign(s.front(), axis);
    signed_already = true;
    s.remove_prefix(1);
  }
  if (!s.empty() && hemisphere_sign(s.back(), axis) != 0) {
    if (signed_already) return std::nullopt;
    sign = hemisphere_sign(s.back(), axis);
    s.remove_suffix(1);
  }
  // Up to three fields; only the last may have a fraction, and minutes and
  // seconds stay below 60.
  double parts[3] = {0.0, 0.0, 0.0};
  int count = 0;
  while (true) {
    const std::size_t colon = s.find(':');
    const std::string_view field = s.substr(0, colon);
    if (count == 3) return std::nullopt;
    const auto v = unsigned_decimal(field);
    if (!v) return std::nullopt;
    parts[count++] = *v;
    if (colon == std::string_view::npos) break;
    if (field.find('.') != std::string_view::npos) return std::nullopt;
    s.remove_prefix(colon + 1);
  }
  if (parts[1] >= 60.0 || parts[2] >= 60.0) return std::nullopt;
  const double deg = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  const double limit = axis == Axis::latitude ? 90.0 : 180.0;
  if (!(deg <= limit)) return std::nullopt;
  return sign * deg;
}

}  // namespace moontrack
