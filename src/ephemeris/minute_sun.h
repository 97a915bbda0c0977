// SPDX-License-Identifier: GPL-3.0-or-later
// The Sun for an update a second after the last: its place among the stars
// is worked out once a minute (the series behind it has some two thousand
// terms, the costliest part of an update) and carried forward by its rate.
// Over a minute the Sun's path bends by under 1e-10 rad from the straight
// line, far below anything shown.
#pragma once

#include "ephemeris/sun_and_phase.h"

namespace moontrack {

class MinuteSun {
 public:
  // Given:
  //   unix_seconds  the instant, seconds since 1970-01-01 00:00 UTC (s)
  //   earth         the Earth's orientation of a span holding the instant
  // Returns: the Sun in the terrestrial frame, as sun_in_terrestrial_frame
  // gives it to well under a milliarcsecond.
  // Note: the series is evaluated at the start of the instant's minute when
  // the minute or UT1-UTC differs from the last call's; the clock may step
  // either way.
  EarthSun at(double unix_seconds, const EarthOrientation& earth);

 private:
  bool made_ = false;
  double minute_ = 0.0;  // start of the minute the series was evaluated at (s)
  double dut1_s_ = 0.0;
  double pos_m_[3]{};    // the Sun in the celestial frame then (m)
  double vel_m_s_[3]{};  // and its rate (m/s)
};

}  // namespace moontrack
