// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon over a span of days, worked out once for a search that asks for
// it at many thousands of instants (a plan of weeks for many stations). The
// series and the precession-nutation are the expensive part of an instant;
// the Moon's geocentric motion in the celestial frame is smooth, so its
// place and velocity are kept at evenly spaced nodes and joined by cubic
// Hermite curves, and the precession-nutation is kept once a day. What
// stays per instant is the Earth's rotation angle and two rotations.
#pragma once

#include <vector>

#include "ephemeris/moon_topocentric.h"

namespace moontrack {

// The spacing of the table's nodes (s).
inline constexpr double moon_table_step_s = 3600.0;

class MoonTable {
 public:
  // Given:
  //   from_s, to_s  the span, seconds since 1970-01-01 00:00 UTC (s),
  //                 from_s <= to_s
  //   dut1_s        UT1-UTC for the whole span (s)
  // Returns: the table. Status: none.
  // Notes:
  //  1. The nodes are eraMoon98's geocentric place (GCRS) at every
  //     moon_table_step_s of TT, from the day before from_s to the day
  //     after to_s, with the place's slope by a central difference over
  //     +-60 s (the series' own velocity differs from it by some mm/s).
  //  2. The precession-nutation (IAU 2006/2000A) is that of each UTC day's
  //     noon, as an EarthOrientation of that instant has it; it moves by
  //     under 0.1" in half a day.
  //  3. TT-UTC is each UTC day's own (with its drift before 1972), so a
  //     span with a leap second is right either side of it.
  MoonTable(double from_s, double to_s, double dut1_s);

  // Given: unix_seconds, an instant of the span (s).
  // Returns: the Moon in the terrestrial frame, as moon_in_terrestrial_frame
  //   gives it.
  // Notes:
  //  1. Between the nodes the place is the cubic through the two nodes'
  //     places and slopes, within a few centimetres of the series; the
  //     velocity is the cubic's slope, within 0.01 m/s of the series' own.
  //  2. With the orientation of the day's noon in place of the instant's
  //     the place moves by up to 0.03" (60 m at the Moon), a hundredth of
  //     a second in an event.
  //  3. The Earth rotation angle is of the instant's UT1 (UTC + dut1_s).
  //  4. An instant outside the span is given by the nearest day and node
  //     extended, and degrades quickly away from them.
  EarthMoon at(double unix_seconds) const;

 private:
  struct Node {
    double pos_m[3];
    double vel_m_s[3];
  };
  struct Day {
    double c2i[3][3];        // celestial-to-intermediate matrix of the day's noon
    double start_s;          // its 00:00 UTC
    double tt_minus_utc_s;   // TT-UTC at its start
    double drift;            // TAI-UTC's change through it (s/s; before 1972)
  };

  double dut1_s_;
  double first_day_s_;  // 00:00 UTC of the first day kept
  double first_tt_s_;   // TT of the first node, seconds since 1970-01-01 00:00 TT
  std::vector<Day> days_;
  std::vector<Node> nodes_;
};

}  // namespace moontrack
