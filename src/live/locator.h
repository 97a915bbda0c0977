// SPDX-License-Identifier: GPL-3.0-or-later
// Maidenhead locators: 4, 6, 8 or 10 characters, any case.
#pragma once

#include <optional>
#include <string_view>

namespace moontrack {

struct GeoPoint {
  double lat_deg = 0.0;  // north positive
  double lon_deg = 0.0;  // east positive
};

// Given: a locator (field A-R, square 0-9, subsquare A-X, extended square
// 0-9, then A-X; 4, 6, 8 or 10 characters, any case). Returns the centre of
// the smallest square it names, or nothing when it is not a locator.
std::optional<GeoPoint> parse_locator(std::string_view text);

}  // namespace moontrack
