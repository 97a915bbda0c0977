// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/dx_station.h"

#include <string>

#include "base/number_text.h"
#include "live/coordinates.h"

namespace moontrack {

// Reads a DX station given as a place, with an optional call sign and '=' before it.
// parse_dx_station splits off the call and leaves the rest to parse_dx_place, which takes a
// locator or a latitude and longitude, either with a height. A part that cannot be read refuses
// the whole text.
std::optional<DxPlace> parse_dx_place(std::string_view text) {
  std::string_view place = text;
  std::optional<std::string_view> height_text;
  if (const std::size_t at = place.find('@'); at != std::string_view::npos) {
    height_text = place.substr(at + 1);
    place = place.substr(0, at);
  }
  DxPlace out;
  // The locator is tried first; text that is not one must have a comma between latitude and
  // longitude.
  if (const auto p = parse_locator(place)) {
    out.point = *p;
  } else {
    const std::size_t comma = place.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view lon_text = place.substr(comma + 1);
    if (const std::size_t third = lon_text.find(','); third != std::string_view::npos) {
      // The height may follow '@' or a second comma, not both: "52.5,13.4,40" has height 40, while
      // "52.5,13.4,40@50" is refused.
      if (height_text) return std::nullopt;
      height_text = lon_text.substr(third + 1);
      lon_text = lon_text.substr(0, third);
    }
    const auto lat = parse_coordinate(place.substr(0, comma), Axis::latitude);
    const auto lon = parse_coordinate(lon_text, Axis::longitude);
    if (!lat || !lon) return std::nullopt;
    out.point = GeoPoint{*lat, *lon};
  }
  if (height_text) {
    const auto h = number_of_text(*height_text);
    if (!h || *h < lowest_height_m || *h > highest_height_m) return std::nullopt;
    out.height_m = *h;
  }
  return out;
}

// Accepts 1 to 16 ASCII letters, digits and slashes with at least one letter and one digit: "A1/P"
// passes, "ABC" does not.
bool is_call_sign(std::string_view text) {
  if (text.empty() || text.size() > 16) return false;
  bool letter = false;
  bool digit = false;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      letter = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '/') {
      return false;
    }
  }
  return letter && digit;
}

std::optional<DxInput> parse_dx_station(std::string_view text) {
  std::string_view place = text;
  // Without a '=' the whole text serves as the call, and is_call_sign is not asked.
  std::string call(text);
  if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
    if (!is_call_sign(text.substr(0, eq))) return std::nullopt;
    call = std::string(text.substr(0, eq));
    place = text.substr(eq + 1);
  }
  const auto p = parse_dx_place(place);
  if (!p) return std::nullopt;
  return DxInput{call, std::string(text), p->point, p->height_m};
}

}  // namespace moontrack
