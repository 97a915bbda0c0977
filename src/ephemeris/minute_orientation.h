// SPDX-License-Identifier: GPL-3.0-or-later
// The Earth's orientation kept for the minute: the precession-nutation is
// the costliest part of an update, and it turns by less than 1e-9 rad in a
// minute, a fraction of a millimetre at the Moon's distance.
#pragma once

#include <optional>

#include "ephemeris/earth_orientation.h"

namespace moontrack {

class MinuteOrientation {
 public:
  // Given:
  //   unix_seconds  the instant, seconds since 1970-01-01 00:00 UTC (s)
  //   dut1_seconds  UT1-UTC (s)
  // Returns: the orientation whose epoch is the start of the instant's
  // minute, made when the minute or UT1-UTC differs from the last call's.
  // Note: the clock may run at any rate and step either way; a minute
  // already passed is worked out again.
  const EarthOrientation& at(double unix_seconds, double dut1_seconds);

 private:
  std::optional<EarthOrientation> earth_;
  double minute_ = 0.0;  // start of the kept orientation's minute (s)
};

}  // namespace moontrack
