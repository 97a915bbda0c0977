// SPDX-License-Identifier: GPL-3.0-or-later
// The Earth's orientation shared by a span of instants, so that an update,
// an event search or a rotator's pass works out the precession-nutation
// once. Callers hold it as a value; its matrix never leaves this folder.
#pragma once

namespace moontrack {

struct EarthMoon;

// The orientation of the Earth for a span of instants near one epoch: the
// celestial-to-intermediate rotation (precession-nutation) of the epoch
// and UT1-UTC. The Earth's rotation angle is not part of it: it is worked
// out for every instant on its own.
class EarthOrientation {
 public:
  // Given:
  //   unix_seconds  the epoch, seconds since 1970-01-01 00:00 UTC as POSIX
  //                 counts them (86400 to a day) (s)
  //   dut1_seconds  UT1-UTC, for the epoch and every instant it serves (s)
  // Returns: the orientation. Status: none; every finite instant gives one.
  // Notes:
  //  1. The precession-nutation is IAU 2006/2000A (ERFA's eraC2i06a) at TT
  //     of the epoch. It changes by well under an arcsecond a day, so one
  //     orientation serves a pass or the two-day event search; over a
  //     longer span make one for each instant.
  //  2. TT comes from UTC through ERFA's leap-second table; before 1960 the
  //     table has no entry and TAI-UTC is taken as 0.
  //  3. Polar motion is taken as zero.
  // References: IERS Conventions (2010), IERS Technical Note 36, chapter 5.
  EarthOrientation(double unix_seconds, double dut1_seconds);

  // Returns: UT1-UTC (s), as given.
  double dut1_seconds() const { return dut1_s_; }

 private:
  friend EarthMoon moon_in_terrestrial_frame(double unix_seconds, const EarthOrientation& earth,
                                             bool in_leap_second);
  friend void terrestrial_matrix(double unix_seconds, const EarthOrientation& earth,
                                 double rc2t[3][3]);

  double dut1_s_;
  double c2i_[3][3];  // celestial-to-intermediate matrix of the epoch
};

}  // namespace moontrack
