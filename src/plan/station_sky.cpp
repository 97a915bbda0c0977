// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/station_sky.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "plan/horizon_profile.h"

namespace moontrack::plan {
namespace {

// A bound on the Moon's angular speed across a station's sky: the Earth's
// rotation (15.04 deg/h at most, on the celestial equator), the Moon's own
// motion (under 0.6 deg/h) and the parallax's change, with room to spare
// (rad/s). The elevation changes no faster; the azimuth no faster than this
// over the cosine of the elevation.
constexpr double max_sky_rate = 20.0 * deg_to_rad / 3600.0;
// Above this elevation the azimuth's rate is not bounded usefully; the
// profile's bound is taken at the highest obstruction plus this margin,
// capped there (radians).
constexpr double profile_headroom_rad = 10.0 * deg_to_rad;
constexpr double profile_bound_cap_rad = 80.0 * deg_to_rad;

}  // namespace

StationSky::StationSky(const MoonTable& table, const StationSite& site, double min_el_deg,
                       const HorizonProfile* horizon, const Refraction& refraction)
    : table_(table),
      site_(site),
      horizon_(horizon != nullptr && !horizon->empty() ? horizon : nullptr),
      refraction_(refraction),
      min_el_rad_(min_el_deg * deg_to_rad) {
  floor_rad_ = geometric_limit(min_el_rad_);
  ceiling_rad_ = floor_rad_;
  rate_ = max_sky_rate;
  if (horizon_ != nullptr) {
    const double highest = std::max(min_el_rad_, horizon_highest_deg(*horizon_) * deg_to_rad);
    ceiling_rad_ = geometric_limit(highest);
    // The obstruction's elevation moves at its slope times the azimuth's
    // rate, itself at most the sky rate over cos(el) where the Moon can meet
    // the obstruction.
    const double el_bound = std::min(highest + profile_headroom_rad, profile_bound_cap_rad);
    rate_ = max_sky_rate * (1.0 + horizon_steepest_slope(*horizon_) / std::cos(el_bound));
  }
}

double StationSky::geometric_limit(double limit_rad) const {
  return limit_rad - refraction_bending(limit_rad, site_.height_m, refraction_);
}

double StationSky::margin(double t) const {
  const MoonDirection d = moon_direction(table_.at(t), site_);
  if (horizon_ == nullptr) return d.el_rad - floor_rad_;
  const double obstruction = horizon_elevation_deg(*horizon_, d.az_rad * rad_to_deg) * deg_to_rad;
  return d.el_rad - geometric_limit(std::max(min_el_rad_, obstruction));
}

double StationSky::elevation(double t) const {
  return moon_direction(table_.at(t), site_).el_rad;
}

double StationSky::safe_step(double t, double margin) const {
  double step = std::abs(margin) / rate_;
  if (horizon_ != nullptr) {
    // Clear of every obstruction, or below the minimum elevation, the
    // margin keeps its sign for as long as the elevation alone allows.
    const double el = elevation(t);
    const double clear = margin > 0.0 ? el - ceiling_rad_ : floor_rad_ - el;
    step = std::max(step, clear / max_sky_rate);
  }
  return step;
}

}  // namespace moontrack::plan
