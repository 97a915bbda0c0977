// SPDX-License-Identifier: GPL-3.0-or-later
// Latitudes and longitudes as operators write them.
#pragma once

#include <optional>
#include <string_view>

namespace moontrack {

enum class Axis : unsigned char { latitude, longitude };

// Given: decimal degrees ("52.5", "-1.25") or degrees:minutes[:seconds]
// ("52:30", "52:30:15.5"), with an optional sign or a hemisphere letter
// before or after (N/S for a latitude, E/W for a longitude, any case), never
// both. Returns degrees, north and east positive, or nothing when the text
// is none of these or lies beyond 90 (latitude) or 180 (longitude) degrees.
std::optional<double> parse_coordinate(std::string_view text, Axis axis);

// An unsigned number of the options' one grammar (base/number_text.h):
// digits with at most one point and an optional exponent; no sign or blanks.
std::optional<double> unsigned_decimal(std::string_view s);

}  // namespace moontrack
