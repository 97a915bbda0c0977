// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace moontrack {

// Days of each month, indexed by month number; entry 0 is 0 and February has 28
// (advance_date handles 29 February on its own).
inline constexpr std::array<float, 13> month_length{0, 31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};

}  // namespace moontrack
