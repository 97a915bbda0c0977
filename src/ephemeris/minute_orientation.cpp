// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/minute_orientation.h"

#include <cmath>

namespace moontrack {

const EarthOrientation& MinuteOrientation::at(double unix_seconds, double dut1_seconds) {
  const double minute = std::floor(unix_seconds / 60.0) * 60.0;
  // An instant of 125 s belongs to minute 120. Rebuilding replaces the kept object, so references
  // from earlier calls do not preserve the old orientation.
  if (!earth_ || minute != minute_ || earth_->dut1_seconds() != dut1_seconds) {
    earth_.emplace(minute, dut1_seconds);
    minute_ = minute;
  }
  return *earth_;
}

}  // namespace moontrack
