// SPDX-License-Identifier: GPL-3.0-or-later
// Constants of the lunar theory, the fixed obliquity, the sidereal time and
// the window limits.
//
// Single-precision constants are float literals and enter the formulas with
// their float values; the five mean motions and the sidereal day gain are
// double-precision constants and enter with their double values. Periodic
// amplitudes are in degrees; each is multiplied by rad_per_deg before it
// multiplies its sine.
#pragma once

namespace moontrack {

// A mean element: turns gained per day (double) and turns at the epoch
// 1900 January 0.5 UT (single).
struct MeanElementRate {
  double turns_per_day;
  float turns_at_epoch;
};

inline constexpr MeanElementRate mean_longitude_rate{0.036601102, 0.751213F};
inline constexpr MeanElementRate mean_anomaly_rate{0.0362916457, 0.822513F};
inline constexpr MeanElementRate sun_mean_anomaly_rate{0.00273777852, 0.995766F};
inline constexpr MeanElementRate mean_elongation_rate{0.0338631922, 0.974271F};
inline constexpr MeanElementRate arg_latitude_rate{0.0367481957, 0.0312525F};

// Longitude terms, degrees. D elongation, M anomaly, S Sun's anomaly,
// F argument of latitude.
inline constexpr float lon_variation = 0.658F;      // sin 2D
inline constexpr float lon_centre = 6.289F;         // sin M
inline constexpr float lon_evection = 1.274F;       // sin (M - 2D)
inline constexpr float lon_annual = 0.186F;         // sin S
inline constexpr float lon_centre_2 = 0.214F;       // sin 2M
inline constexpr float lon_reduction = 0.114F;      // sin 2F
inline constexpr float lon_2m_2d = 0.059F;          // sin (2M - 2D)
inline constexpr float lon_s_2d_m = 0.057F;         // sin (S - 2D + M)

// Corrected argument of the main latitude term, degrees. Deliberately not the
// longitude amplitudes above.
inline constexpr float latarg_variation = 0.6593F;  // sin 2D
inline constexpr float latarg_centre = 6.2303F;     // sin M
inline constexpr float latarg_evection = 1.272F;    // sin (M - 2D)

// Latitude terms, degrees.
inline constexpr float lat_main = 5.144F;           // sin (latitude argument)
inline constexpr float lat_f_2d = 0.146F;           // sin (F - 2D)

// Fixed obliquity of the ecliptic (about 23.442 degrees).
inline constexpr float sin_obliquity = 0.397821F;
inline constexpr float cos_obliquity = 0.917463F;

// Greenwich sidereal time, hours.
inline constexpr double sidereal_gain_per_day = 0.065709822;  // beyond 24, on days at 0h
inline constexpr float sidereal_hours_per_day = 24.06576F;    // on the day fraction
inline constexpr float sidereal_at_epoch = 6.64606F;          // constant term
inline constexpr float hours_per_day = 24.0F;

// Window limits in degrees of Greenwich hour angle, linear in the declination.
inline constexpr float u_low_divisor = 0.792F;
inline constexpr float u_low_base = 50.5F;
inline constexpr float u_high_divisor = 0.808F;
inline constexpr float u_high_base = 80.0F;
inline constexpr float w_high_factor = 0.738F;
inline constexpr float w_high_base = 141.5F;
inline constexpr float j_high_factor = 0.857F;
inline constexpr float j_high_base = 170.5F;

}  // namespace moontrack
