// SPDX-License-Identifier: GPL-3.0-or-later
// One station's view of the Moon for the plan's searches: how far the Moon
// stands above the station's limit (its minimum elevation, and at the home
// station the obstruction at the Moon's azimuth), and how fast that margin
// can change. The limits are on the refracted elevation, as the operator
// gives them; refraction only raises the elevation, and more the lower it
// is, so a refracted limit is one geometric limit and the margin is taken
// on the geometric elevation, without inverting the refraction per instant.
#pragma once

#include "ephemeris/moon_table.h"
#include "ephemeris/moon_topocentric.h"
#include "plan/plan_types.h"

namespace moontrack::plan {

class StationSky {
 public:
  // Given:
  //   table       the Moon over the plan's span
  //   site        the station
  //   min_el_deg  its minimum refracted elevation (degrees)
  //   horizon     its obstructions, or null (an empty profile is none)
  //   refraction  the refraction model
  // Returns: the station's view. It keeps references to all four.
  StationSky(const MoonTable& table, const StationSite& site, double min_el_deg,
             const HorizonProfile* horizon, const Refraction& refraction);

  // Returns: the margin at `t` (radians): the geometric elevation less the
  //   geometric elevation at which the refracted one reaches the limit.
  //   Positive while the Moon is above the limit; zero where it crosses.
  double margin(double t) const;

  // Returns: the Moon's geometric elevation at `t` (radians).
  double elevation(double t) const;

  // Given: an instant and its margin. Returns: a step (s) over which the
  //   margin cannot change sign, from bounds on the rates of the elevation
  //   and of the obstruction's elevation as the azimuth turns.
  double safe_step(double t, double margin) const;

  // Returns: the bound on the margin's rate the steps use (rad/s).
  double rate_bound() const { return rate_; }

  const StationSite& site() const { return site_; }
  const Refraction& refraction() const { return refraction_; }

 private:
  // The geometric elevation at which the refracted one is `limit_rad`.
  double geometric_limit(double limit_rad) const;

  const MoonTable& table_;
  const StationSite& site_;
  const HorizonProfile* horizon_;
  const Refraction& refraction_;
  double min_el_rad_;
  double floor_rad_;    // geometric limit of the minimum elevation
  double ceiling_rad_;  // that of the higher of it and the highest obstruction
  double rate_;         // bound on the margin's rate (rad/s)
};

}  // namespace moontrack::plan
