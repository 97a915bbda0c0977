// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/minute_sun.h"

#include <cmath>

#include "ephemeris/terrestrial_matrix.h"

namespace moontrack {

EarthSun MinuteSun::at(double unix_seconds, const EarthOrientation& earth) {
  const double minute = std::floor(unix_seconds / 60.0) * 60.0;
  if (!made_ || minute != minute_ || dut1_s_ != earth.dut1_seconds()) {
    sun_gcrs(erfa_times(minute, earth.dut1_seconds()), pos_m_, vel_m_s_);
    made_ = true;
    minute_ = minute;
    dut1_s_ = earth.dut1_seconds();
  }
  // TT runs with UTC within the minute (a leap second's step is left to
  // the next minute's evaluation).
  const double dt = unix_seconds - minute;
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = pos_m_[i] + vel_m_s_[i] * dt;
  double rc2t[3][3];
  terrestrial_matrix(unix_seconds, earth, rc2t);
  EarthSun s;
  rotate_vector(rc2t, p, s.pos_m);
  return s;
}

}  // namespace moontrack
