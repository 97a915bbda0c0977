// SPDX-License-Identifier: GPL-3.0-or-later
// The two-way path loss of an Earth-Moon-Earth path: what the radar
// equation leaves of the power sent between isotropic antennas.
#pragma once

namespace moontrack {

// The Moon's mean radio reflectivity: its radar cross-section as a fraction
// of its disk, pi R^2.
inline constexpr double moon_reflectivity = 0.065;

// Given:
//   distance_m  station to the Moon's centre (m)
//   freq_hz     the frequency (Hz)
// Returns: the loss (dB), positive.
// Notes:
//  1. The radar equation for isotropic antennas, P_r / P_t =
//     lambda^2 sigma / ((4 pi)^3 d^4), with sigma = 0.065 pi R^2 and R the
//     Moon's mean radius: about 252 dB at 144 MHz and 271 dB at 1296 MHz at
//     the mean distance.
//  2. The same distance both ways: the station's own echo (for a DX path
//     the two distances differ by well under a percent, 0.1 dB).
// References: M. I. Skolnik, Introduction to Radar Systems, 3rd ed. (2001),
//   ch. 2 (the radar equation); J. V. Evans and T. Hagfors (eds.), Radar
//   Astronomy (1968), ch. 5 (the Moon's cross-section, 0.065 pi R^2 at
//   decimetre wavelengths).
double two_way_path_loss_db(double distance_m, double freq_hz);

}  // namespace moontrack
