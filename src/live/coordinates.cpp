// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/coordinates.h"

#include <cmath>
#include <string>

#include "base/number_text.h"

namespace moontrack {
namespace {

// Reads a latitude or longitude by taking off one sign or hemisphere letter, then splitting the
// rest at colons into degrees, minutes and seconds. The sign is kept apart from the magnitude
// until the end, so the fields and the range check deal with unsigned numbers. A letter of the
// other axis is not recognised as a hemisphere and stays in the text for the number parser.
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

// An unsigned number of the options' one grammar.
std::optional<double> unsigned_decimal(std::string_view s) { return unsigned_number_of_text(s); }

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
    // A second mark is refused even when it agrees with the first, as in "+N52".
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
    // Stops a fourth field before it could be written past the end of parts.
    if (count == 3) return std::nullopt;
    const auto v = unsigned_decimal(field);
    if (!v) return std::nullopt;
    parts[count++] = *v;
    if (colon == std::string_view::npos) break;
    // Degrees and minutes before a colon are whole: digits only.
    if (field.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    s.remove_prefix(colon + 1);
  }
  if (parts[1] >= 60.0 || parts[2] >= 60.0) return std::nullopt;
  // "52:30:15.5" gives 52 + 0.5 + 0.004306 = 52.504306.
  const double deg = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  const double limit = axis == Axis::latitude ? 90.0 : 180.0;
  // Written as a negated <= so that a NaN would be refused too; exactly 90 or 180 passes.
  if (!(deg <= limit)) return std::nullopt;
  // Signing the sum makes "-1:30" -1.5; signing the degrees alone would give -0.5.
  return sign * deg;
}

}  // namespace moontrack
