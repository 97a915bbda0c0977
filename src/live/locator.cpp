// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/locator.h"

#include <array>

namespace moontrack {
namespace {

// One pair of characters of a locator: its alphabet and the size of its
// square in degrees of longitude (latitude is half of it).
struct LocatorPair {
  char first;     // lowest character ('A' or '0')
  int count;      // characters in the alphabet
  double lon_deg; // size of one step in longitude
};

constexpr std::array<LocatorPair, 5> pairs = {{
    {'A', 18, 20.0},
    {'0', 10, 2.0},
    {'A', 24, 2.0 / 24.0},
    {'0', 10, 2.0 / 240.0},
    {'A', 24, 2.0 / 5760.0},
}};

// The step index of one character, or -1.
int step_of(char ch, const LocatorPair& p) {
  if (p.first == 'A' && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  const int i = ch - p.first;
  return i >= 0 && i < p.count ? i : -1;
}

}  // namespace

std::optional<GeoPoint> parse_locator(std::string_view text) {
  if (text.size() < 4 || text.size() > 10 || text.size() % 2 != 0) return std::nullopt;
  double lon = -180.0;
  double lat = -90.0;
  double lon_size = 0.0;
  for (std::size_t k = 0; k < text.size() / 2; ++k) {
    const LocatorPair& p = pairs[k];
    const int x = step_of(text[2 * k], p);
    const int y = step_of(text[2 * k + 1], p);
    if (x < 0 || y < 0) return std::nullopt;
    lon += x * p.lon_deg;
    lat += y * p.lon_deg / 2.0;
    lon_size = p.lon_deg;
  }
  return GeoPoint{lat + lon_size / 4.0, lon + lon_size / 2.0};
}

}  // namespace moontrack
