// SPDX-License-Identifier: GPL-3.0-or-later
// The bending of the Moon's ray by the atmosphere: the elevation at which a
// station sees the Moon (apparent) against its geometric elevation (true).
// Each model gives the bending as a function of the apparent elevation, as
// the formulas are published; the true-to-apparent step inverts it.
#pragma once

#include <optional>
#include <string_view>

namespace moontrack {

enum class RefractionModel : unsigned char {
  radio,    // a standard radio atmosphere (the default)
  optical,  // visible light, from pressure and temperature
  none,     // no bending: apparent = true
};

// Given: the model's name ("radio", "optical", "none"). Returns the model,
// or nothing for another name.
std::optional<RefractionModel> refraction_model_named(std::string_view name);

// The model and the weather the optical model uses.
struct Refraction {
  RefractionModel model = RefractionModel::radio;
  double pressure_hpa = 1010.0;  // at the station (optical only)
  double temperature_c = 10.0;   // at the station (optical only)
};

// Returns: the default refraction, the radio model.
Refraction standard_refraction();

// Given:
//   apparent_el_rad  apparent elevation (radians)
//   height_m         the station's height above sea level (m)
//   refraction       the model
// Returns: the bending, apparent minus true elevation (radians, >= 0).
// Notes:
//  1. radio: up to 10 degrees the ray bending of Recommendation ITU-R P.834
//     for its reference atmosphere,
//       tau = 1 / (1.314 + 0.6437 t + 0.02869 t^2
//                  + h (0.2305 + 0.09428 t + 0.01096 t^2) + 0.008583 h^2)
//     degrees, t the apparent elevation (degrees), h the height (km), stated
//     for heights 0 to 3 km and elevations up to 10 degrees; the height is
//     held within 0..3 km in it. Above 20 degrees Laplace's expansion for an
//     exponential atmosphere, R = A cot t + B cot^3 t with
//     A = N (1 - H/a), B = -N (H/a - N/2), N = 315e-6 exp(-h / 7.35 km) the
//     refractivity of the reference atmosphere of Recommendation ITU-R
//     P.453 at the station, H = 7.35 km its scale height, a the Earth's
//     radius. From 10 to 20 degrees the two are blended with a smoothstep
//     weight, so the bending and its slope are continuous.
//  2. optical: Bennett's formula, R = cot(t + 7.31 / (t + 4.4)) arcminutes,
//     scaled by (P / 1010 hPa) (283 K / (273 K + T)); held at 0 where it
//     would turn negative just below the zenith.
//  3. Below an apparent elevation of 0 the bending is held at its value at
//     0, so the step from true to apparent elevation stays continuous and
//     increasing below the horizon, where no formula is meant to apply.
// References: Recommendation ITU-R P.834 (ray bending), Recommendation
// ITU-R P.453 (the reference atmosphere); Bennett, G.G., J. Navigation 35,
// 255 (1982); Green, R.M., Spherical Astronomy (1985), chapter 4.
double refraction_bending(double apparent_el_rad, double height_m, const Refraction& refraction);

// Given:
//   el_rad      true (geometric) elevation (radians)
//   height_m    the station's height (m)
//   refraction  the model
// Returns: the apparent elevation (radians): the a with
// a - refraction_bending(a) = el_rad, to 1e-12 radians.
// Note: the step is increasing in el_rad (the bending falls as the
// elevation rises), so the root is unique; a few Newton steps, at most
// eight, find it.
double refracted_elevation(double el_rad, double height_m, const Refraction& refraction);

}  // namespace moontrack
