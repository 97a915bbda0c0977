// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/refraction.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"

namespace moontrack {
namespace {

// The radio model's pieces: the low-elevation formula up to `join_low`,
// the high-elevation one from `join_high`, blended between (degrees).
constexpr double join_low_deg = 10.0;
constexpr double join_high_deg = 20.0;
// The height range the low-elevation formula is stated for (km).
constexpr double low_formula_height_max_km = 3.0;
// The reference atmosphere: surface refractivity at sea level, its scale
// height (km), and the Earth's mean radius (km).
constexpr double sea_level_refractivity = 315e-6;
constexpr double scale_height_km = 7.35;
constexpr double earth_radius_km = 6371.0;
// Bennett's reference weather (hPa, K).
constexpr double bennett_pressure_hpa = 1010.0;
constexpr double bennett_temperature_k = 283.0;

// Ray bending at low elevation (degrees), `t` the apparent elevation in
// degrees, `h` the height in km.
double low_elevation_bending_deg(double t, double h) {
  h = std::clamp(h, 0.0, low_formula_height_max_km);
  return 1.0 / (1.314 + 0.6437 * t + 0.02869 * t * t + h * (0.2305 + 0.09428 * t + 0.01096 * t * t) +
                0.008583 * h * h);
}

// Bending at high elevation (degrees) from the refractivity at the station.
double high_elevation_bending_deg(double t, double h) {
  const double n = sea_level_refractivity * std::exp(-h / scale_height_km);
  const double ratio = scale_height_km / earth_radius_km;
  const double a = n * (1.0 - ratio);
  const double b = -n * (ratio - 0.5 * n);
  const double cot = 1.0 / std::tan(t * deg_to_rad);
  return (a * cot + b * cot * cot * cot) * rad_to_deg;
}

double radio_bending_deg(double t, double h) {
  if (t <= join_low_deg) return low_elevation_bending_deg(t, h);
  if (t >= 90.0) return 0.0;
  if (t >= join_high_deg) return high_elevation_bending_deg(t, h);
  // Smoothstep from the low formula to the high one: weight and its slope
  // are 1, 0 at the lower end and 0, 0 at the upper.
  const double x = (t - join_low_deg) / (join_high_deg - join_low_deg);
  const double w = 1.0 - x * x * (3.0 - 2.0 * x);
  return w * low_elevation_bending_deg(t, h) + (1.0 - w) * high_elevation_bending_deg(t, h);
}

double optical_bending_deg(double t, const Refraction& r) {
  const double arcmin = 1.0 / std::tan((t + 7.31 / (t + 4.4)) * deg_to_rad);
  const double weather =
      (r.pressure_hpa / bennett_pressure_hpa) * (bennett_temperature_k / (273.0 + r.temperature_c));
  return std::max(0.0, arcmin * weather / 60.0);
}

}  // namespace

std::optional<RefractionModel> refraction_model_named(std::string_view name) {
  if (name == "radio") return RefractionModel::radio;
  if (name == "optical") return RefractionModel::optical;
  if (name == "none") return RefractionModel::none;
  return std::nullopt;
}

Refraction standard_refraction() { return Refraction{}; }

double refraction_bending(double apparent_el_rad, double height_m, const Refraction& refraction) {
  const double t = std::max(0.0, apparent_el_rad * rad_to_deg);
  switch (refraction.model) {
    case RefractionModel::radio:
      return radio_bending_deg(t, height_m / 1e3) * deg_to_rad;
    case RefractionModel::optical:
      return optical_bending_deg(t, refraction) * deg_to_rad;
    case RefractionModel::none:
      break;
  }
  return 0.0;
}

double refracted_elevation(double el_rad, double height_m, const Refraction& refraction) {
  if (refraction.model == RefractionModel::none) return el_rad;
  // Newton's method on g(a) = a - bending(a) - el, from the first
  // fixed-point step. g' = 1 - bending' >= 1, taken by a central difference.
  constexpr double tolerance = 1e-12;
  constexpr double delta = 1e-7;
  constexpr int max_steps = 8;
  double a = el_rad + refraction_bending(el_rad, height_m, refraction);
  for (int i = 0; i < max_steps; ++i) {
    const double g = a - refraction_bending(a, height_m, refraction) - el_rad;
    const double slope = 1.0 - (refraction_bending(a + delta, height_m, refraction) -
                                refraction_bending(a - delta, height_m, refraction)) /
                                   (2.0 * delta);
    const double step = g / slope;
    a -= step;
    if (std::abs(step) < tolerance) break;
  }
  return a;
}

}  // namespace moontrack
