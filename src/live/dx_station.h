// SPDX-License-Identifier: GPL-3.0-or-later
// A DX station as an operator writes it, on the command line (--dx) and in
// a station file: a call sign, and a place as a locator or latitude and
// longitude, with the station's height if it is known.
#pragma once

#include <optional>
#include <string_view>

#include "live/live_settings.h"
#include "live/locator.h"

namespace moontrack {

// The heights a station may be given at (m above the ellipsoid).
inline constexpr double lowest_height_m = -500.0;
inline constexpr double highest_height_m = 10000.0;

struct DxPlace {
  GeoPoint point;
  std::optional<double> height_m;
};

// Given: a locator or latitude,longitude (east positive), with the height
// in metres after '@' (JO62qm@350, 52.5,-1.5@350) or as a third number
// (52.5,-1.5,350). Returns the place, or nothing when the text is none of
// these or the height lies outside lowest_height_m..highest_height_m.
std::optional<DxPlace> parse_dx_place(std::string_view text);

// Given: text. Returns: whether it is a call sign: 1 to 16 letters, digits
// and '/' (DL1ABC, VK2/DL1ABC/P), with at least one letter and one digit.
bool is_call_sign(std::string_view text);

// Given: --dx's value, "CALL=PLACE" or "PLACE". Returns the station, its
// call the text as given when it names none, or nothing when the place or
// the call is not one.
std::optional<DxInput> parse_dx_station(std::string_view text);

}  // namespace moontrack
