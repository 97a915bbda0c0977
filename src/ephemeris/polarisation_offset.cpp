// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/polarisation_offset.h"

#include <cmath>

#include "ephemeris/ephemeris_constants.h"

namespace moontrack {
namespace {

struct Vec {
  double x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec unit(Vec a) { return (1.0 / std::sqrt(dot(a, a))) * a; }
Vec vec(const double v[3]) { return {v[0], v[1], v[2]}; }

// `v` with its part along the unit vector `axis` taken away.
Vec across(Vec v, Vec axis) { return v - dot(v, axis) * axis; }

}  // namespace

double polarisation_offset_deg(const EarthMoon& moon, const StationSite& here,
                               const StationSite& dx) {
  const Vec m = vec(moon.pos_m);
  const Vec sight_here = unit(m - vec(here.xyz_m));
  const Vec sight_dx = unit(m - vec(dx.xyz_m));
  const Vec pol_here = across(vec(here.up), sight_here);
  const Vec pol_dx = across(across(vec(dx.up), sight_dx), sight_here);
  // Clockwise seen looking along the line of sight is a right-handed turn
  // about it.
  const double offset =
      std::atan2(dot(cross(pol_here, pol_dx), sight_here), dot(pol_here, pol_dx)) * rad_to_deg;
  double folded = std::fmod(offset, 180.0);
  if (folded <= -90.0) folded += 180.0;
  if (folded > 90.0) folded -= 180.0;
  return folded;
}

}  // namespace moontrack
