// SPDX-License-Identifier: GPL-3.0-or-later
// The two fixed texts of the tables.
#pragma once

#include <string_view>

namespace moontrack {

// Column heading; the words start at columns 7, 21, 35, 50 and 63.
inline constexpr std::string_view column_header =
    "      UTC           AZ            EL             GHA          DEC";

// One table row: clock, azimuth, elevation, GHA, declination (signed), window mark.
inline constexpr std::string_view row_template =
    "     ####          ###.#         ##.#           ###.#        +##.# &";

}  // namespace moontrack
