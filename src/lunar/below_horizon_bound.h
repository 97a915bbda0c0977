// SPDX-License-Identifier: GPL-3.0-or-later
// A test, in double precision and from the mean longitude alone, that the
// Moon is certainly below the horizon at every instant sharing one day
// count, so the sweep can leave out the position series for it.
#pragma once

#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_elevation.h"

namespace moontrack {

// The day's part of the test: the station, the sidereal term of the day and
// how far the Moon can be from the point of the ecliptic at its mean
// longitude, with every rounding of the chain and the day's count spacing.
struct HorizonBoundDay {
  bool usable = false;      // false: every count takes the full chain
  double sin_lat = 0.0;
  double cos_lat = 1.0;
  double longitude = 0.0;   // station longitude, radians, positive west
  double g0_in_day = 0.0;   // sidereal hours of the day's 0h term, reduced
  double upper = 0.0;       // skip only where the point's elevation sine is
  double lower = 0.0;       // in [lower, upper]
};

// Angular distance, radians, that the series can put between the Moon and
// the point of the ecliptic at the stored mean longitude.
double series_radius();

HorizonBoundDay horizon_bound_day(const StationAngles& station, float days_at_0h,
                                  const SiderealDay& sidereal);

// True when, for every instant of the day whose day count is
// `days_since_epoch` (this instant, with `day_fraction`, being one of them),
// the chain would store an elevation sine strictly between -1 and 0 and
// raise nothing: the row is then not selected, whatever the limit.
bool count_certainly_below(const HorizonBoundDay& day, float days_since_epoch,
                           float day_fraction);

}  // namespace moontrack
