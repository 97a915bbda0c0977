// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/rotator_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace moontrack {

namespace {

constexpr const char* mark = "...";
constexpr std::size_t mark_size = 3;

// `az_deg` rounded as it is shown, by the same printf rounding as the
// figure beside it (-170.25 is "-170.2").
double as_shown(double az_deg, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, az_deg);
  return std::strtod(buf, nullptr);
}

}  // namespace

std::string shorten_middle(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width < mark_size + 2) return text.substr(0, width);
  const std::size_t kept = width - mark_size;
  const std::size_t head = kept / 3;
  const std::size_t tail = kept - head;
  return text.substr(0, head) + mark + text.substr(text.size() - tail);
}

std::string shorten_end(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width < mark_size + 1) return text.substr(0, width);
  return text.substr(0, width - mark_size) + mark;
}

double compass_bearing(double az_deg, int decimals) {
  double b = std::fmod(as_shown(az_deg, decimals), 360.0);
  if (b < 0.0) b += 360.0;
  // What rounds to a whole turn is north.
  if (as_shown(b, decimals) >= 360.0) b = 0.0;
  return as_shown(b, decimals) + 0.0;  // never -0.0
}

bool differs_from_bearing(double az_deg, int decimals) {
  const double shown = as_shown(az_deg, decimals);
  return shown < 0.0 || shown >= 360.0;
}

}  // namespace moontrack
