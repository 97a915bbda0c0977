// SPDX-License-Identifier: GPL-3.0-or-later
// The Earth's orientation of each UTC day of a plan, for the figures
// worked out straight from the live program's ephemeris (a window's
// Doppler, its path loss, the Sun's nearness): one orientation serves a
// day, as it serves the live program's two-day event search.
#pragma once

#include <vector>

#include "ephemeris/earth_orientation.h"

namespace moontrack::plan {

class DailyOrientation {
 public:
  // Given: the span (s, from_s <= to_s) and UT1-UTC (s). Returns: an
  //   orientation for the noon of every UTC day that the span touches.
  DailyOrientation(double from_s, double to_s, double dut1_s);

  // Returns: the orientation of the day holding `t` (the nearest day kept
  //   for an instant outside the span).
  const EarthOrientation& at(double t) const;

 private:
  double first_day_s_;
  std::vector<EarthOrientation> days_;
};

}  // namespace moontrack::plan
