// SPDX-License-Identifier: GPL-3.0-or-later
// Constants of the live ephemeris, defined once with their meaning.
#pragma once

#include <numbers>

namespace moontrack {

inline constexpr double pi = std::numbers::pi;
inline constexpr double two_pi = 2.0 * std::numbers::pi;
inline constexpr double deg_to_rad = std::numbers::pi / 180.0;
inline constexpr double rad_to_deg = 180.0 / std::numbers::pi;

// Speed of light (m/s).
inline constexpr double light_speed_m_s = 299792458.0;

// The Earth's rotation rate (rad/s): the derivative of the Earth rotation
// angle, 2 pi x 1.00273781191135448 turns per UT1 day.
inline constexpr double earth_rotation_rad_s = two_pi * 1.00273781191135448 / 86400.0;

// The closest perigee distance of the Moon's centre (km) that the
// path-loss figure is measured against.
inline constexpr double perigee_distance_km = 356400.0;

}  // namespace moontrack
