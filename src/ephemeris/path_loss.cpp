// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/path_loss.h"

#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/libration_spread.h"

namespace moontrack {

double two_way_path_loss_db(double distance_m, double freq_hz) {
  const double lambda = light_speed_m_s / freq_hz;
  const double sigma = moon_reflectivity * pi * moon_radius_m * moon_radius_m;
  const double four_pi_cubed = std::pow(4.0 * pi, 3.0);
  // Loss grows with the fourth power of distance and the square of frequency: doubling the
  // distance adds 12.04 dB, while going from 144 to 1296 MHz adds 19.08 dB.
  return 10.0 * std::log10(four_pi_cubed * std::pow(distance_m, 4.0) / (lambda * lambda * sigma));
}

}  // namespace moontrack
