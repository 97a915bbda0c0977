// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/count_position.h"

#include <cmath>

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "lunar/resolve_quadrant.h"
#include "lunar/rough_trig.h"
#include "numeric/certain_float.h"

// The error argument. u = 2^-53 (1.1e-16), half a unit in the last place of
// a double at 1. The C library's double sine, cosine and arctangent are
// within one unit in the last place of the true value; every other double
// operation rounds once, to within half a unit. The extended steps'
// sines, cosines and arctangents are within a unit of the extended format's
// last place (2^-64 relative), its operations within half of one: their
// distance from the true value is a few times 1e-19 for the values here and
// is counted with a generous 1e-18 where it matters at all. Each bound below
// is the worked-out distance between the double estimate and the extended
// result times a hundred or more; every stored value a step reads is the
// float the extended steps store (each step is decided before the next
// reads it), so the steps' errors do not add up along the chain.
//
// What could fail in the extended steps, and why none can here:
//  - the trig limit (Illegal function call): the elements lie in one turn,
//    the longitude within 0.16 rad of it, the latitude argument within
//    0.14 rad, the latitude and the declination within 0.6 rad: all far
//    below 2^31;
//  - the declination's square root and quotient: |sin dec| <= 0.5 is
//    required (the series gives at most 0.481), so 1 - s*s >= 0.75;
//  - the divisions of the right ascension's parts: cos dec >= 0.86 for
//    |dec| <= 0.53; the quotient of the parts is taken only for a cosine
//    part other than zero, and its quotient is finite (floats over floats
//    at least 2^-149, at most 2^128 * 2^149 < the extended range);
//  - Overflow on a store: every value here is below 8 in magnitude.
// A day count outside +-2^20 days (2870 years), or an element turn count
// in (-1, 0) (some days before the 1900 epoch), is left to the extended
// steps (see turns_to_rad below).
namespace moontrack {
namespace {

// element_turns: (days * rate) + epoch, two roundings in each precision.
// Double: the product within u |p|, the sum within u |t|, |p| <= |t| + 1
// (the epoch value is below 1): within 2u (|t| + 1); the extended
// 2^-64 (|t| + 1) more. Bound: 2^-45 (|t| + 1), 128 times that.
bool element_turns_d(float days, const MeanElementRate& r, float& out) {
  const double t = static_cast<double>(days) * r.turns_per_day +
                   static_cast<double>(r.turns_at_epoch);
  return certain_float(t, 0x1p-45 * (std::fabs(t) + 1.0), out);
}

// turns_to_rad: (t - floor t) * full_turn. For 1 <= |t| < 2^22 the float t
// is a multiple of 2^-23, so t - floor t is a multiple of 2^-23 in [0, 1):
// at most 23 bits, exact in both precisions; for 0 <= t < 1 it is t itself.
// Its product with the 24-bit full_turn then has at most 48 bits: exact in
// both. Both round the same exact value once to a float. A t in (-1, 0)
// (1 + t may need more than 53 bits) or beyond 2^22: not decided.
bool turns_to_rad_d(float t, float& out) {
  const double a = std::fabs(static_cast<double>(t));
  if (!((t >= 0.0F || a >= 1.0) && a < 0x1p22)) return false;
  const double tt = t;
  out = static_cast<float>((tt - std::floor(tt)) * static_cast<double>(full_turn));
  return true;
}

// The series' sines by the same angle-sum formulas as the extended steps
// (ecliptic_position.cpp), from the rough sines and cosines of the four
// elements (rough_trig.h: each within e = 1e-13 of the true value for
// arguments within 4096; the elements lie in one turn), at a fraction of the
// library's cost. Each is within 22e + 50u < 2.3e-12 of the true sine: a
// product of two values at most 1 in magnitude, each within e, is within 2e
// plus its rounding; 2 sin D cos D and cos^2 D - sin^2 D within 4e, the sine
// and cosine of M - 2D within 10e, of 2M - 2D within 16e, of (S - 2D) + M
// within 22e, of F - 2D within 10e; the roundings of the evaluation (each
// within u of values at most 1) add at most 50u = 5.6e-15. The extended
// ones are within some 50 units of 2^-64 of the true ones.
constexpr double sine_error = 2.3e-12;

struct Sines {
  double sin_2d, sin_m, sin_m_2d, sin_s, sin_2m, sin_2f, sin_2m_2d, sin_s_2d_m, sin_f_2d;
};

Sines series_sines(float m_rad, float s_rad, float d_rad, float f_rad) {
  const double m = m_rad, s = s_rad, d = d_rad, f = f_rad;
  const RoughPair mp = rough_sin_cos_of(m), sp = rough_sin_cos_of(s);
  const RoughPair dp = rough_sin_cos_of(d), fp = rough_sin_cos_of(f);
  const double ms = mp.sin, mc = mp.cos, ss = sp.sin, sc = sp.cos;
  const double ds = dp.sin, dc = dp.cos, fs = fp.sin, fc = fp.cos;
  const double sin_2d = 2 * (ds * dc);
  const double cos_2d = dc * dc - ds * ds;
  const double sin_2m = 2 * (ms * mc);
  const double cos_2m = mc * mc - ms * ms;
  const double sin_m_2d = ms * cos_2d - mc * sin_2d;
  const double cos_m_2d = mc * cos_2d + ms * sin_2d;
  return {sin_2d,
          ms,
          sin_m_2d,
          ss,
          sin_2m,
          2 * (fs * fc),
          sin_2m * cos_2d - cos_2m * sin_2d,
          ss * cos_m_2d + sc * sin_m_2d,
          fs * cos_2d - fc * sin_2d};
}

// (amplitude * rad_per_deg) * sine: the amplitude's product is exact in both
// precisions (two 24-bit floats); k is at most 0.1098.
double term(float amplitude_deg, double sine_value) {
  return (static_cast<double>(amplitude_deg) * static_cast<double>(rad_per_deg)) * sine_value;
}

// The four longitude steps and the latitude argument: at most two terms of
// k <= 0.11 times a sine within 2.3e-12, each term then within
// 2.6e-13 + 0.11u of the true term (the latitude argument's three terms
// together within less), and two additions of values below 8 in magnitude,
// each rounded within 4u: 5.2e-13 in all. Bound: 5e-11.
constexpr double series_step_error = 5.0e-11;

// The ecliptic latitude: 5.144 deg times the library's sine of the stored
// argument (k = 0.0898, within 0.09u + 0.5 ulp of 0.09) less 0.146 deg times
// sin(F - 2D) (k = 0.00255, within 0.00255 * 2.3e-12), one subtraction below
// 0.1: under 6e-15 in all. Bound: 6e-13.
constexpr double latitude_error = 6.0e-13;

// The series' sines enter the steps above only through their amplitudes;
// the bounds hold their share many times over.
static_assert(series_step_error > 50 * (2 * 0.11 * sine_error) &&
              latitude_error > 50 * (0.00255 * sine_error));

// The sine of the declination: (cos b sin l) * 0.397821 + sin b * 0.917463
// with the library's sines and cosines: the first product within 3u, times
// the obliquity's sine 1.2u + 0.25u, the second product within 1.1u, the
// sum 0.25u: under 4u = 4.4e-16. Bound: 4e-14.
constexpr double sin_declination_error = 4.0e-14;

// The declination, arctan(s / sqrt(1 - s*s)) with |s| <= 0.5: s*s exact,
// the difference within u relative, the root within u, the quotient q
// (|q| <= 0.58) within 2.5u relative; the arctangent's slope is at most 1
// and arctan q >= 0.905 q there, plus its own unit: within 4.8u of the
// declination relative to it. Bound: 1e-13 relative (200 times).
constexpr double declination_relative_error = 1.0e-13;

// The right ascension's parts, each over cos dec (>= 0.86; the double from
// the extended cosine within u relative): the numerators within 2.5u and 4u,
// the quotients (at most 1.17) within 7u = 8e-16. Bound: 1e-13.
constexpr double ra_part_error = 1.0e-13;

// The quotient's arctangent: the quotient within u/2 relative, and
// arctan r >= r / (1 + r^2) (the slope times r), so within 0.5u of the
// arctangent relative to it, plus the library's unit (2u relative): 2.5u.
// Bound: 1e-13 relative.
constexpr double ra_arctan_relative_error = 1.0e-13;

}  // namespace

bool certain_count_position(float days_since_epoch, MoonPosition& moon, SinCos& declination) {
  if (!(std::fabs(days_since_epoch) <= 0x1p20F)) return false;
  float turns[5];
  float l = 0, m = 0, s = 0, d = 0, f = 0;
  if (!element_turns_d(days_since_epoch, mean_longitude_rate, turns[0]) ||
      !element_turns_d(days_since_epoch, mean_anomaly_rate, turns[1]) ||
      !element_turns_d(days_since_epoch, sun_mean_anomaly_rate, turns[2]) ||
      !element_turns_d(days_since_epoch, mean_elongation_rate, turns[3]) ||
      !element_turns_d(days_since_epoch, arg_latitude_rate, turns[4]) ||
      !turns_to_rad_d(turns[0], l) || !turns_to_rad_d(turns[1], m) ||
      !turns_to_rad_d(turns[2], s) || !turns_to_rad_d(turns[3], d) ||
      !turns_to_rad_d(turns[4], f)) {
    return false;
  }
  const Sines v = series_sines(m, s, d, f);

  float lambda = 0;
  if (!certain_float((term(lon_variation, v.sin_2d) + l) + term(lon_centre, v.sin_m),
                     series_step_error, lambda) ||
      !certain_float((lambda - term(lon_evection, v.sin_m_2d)) - term(lon_annual, v.sin_s),
                     series_step_error, lambda) ||
      !certain_float((term(lon_centre_2, v.sin_2m) - term(lon_reduction, v.sin_2f)) + lambda,
                     series_step_error, lambda) ||
      !certain_float((lambda - term(lon_2m_2d, v.sin_2m_2d)) - term(lon_s_2d_m, v.sin_s_2d_m),
                     series_step_error, lambda)) {
    return false;
  }
  float argument = 0;
  if (!certain_float((term(latarg_variation, v.sin_2d) + f) +
                         (term(latarg_centre, v.sin_m) - term(latarg_evection, v.sin_m_2d)),
                     series_step_error, argument)) {
    return false;
  }
  float beta = 0;
  if (!certain_float(term(lat_main, std::sin(static_cast<double>(argument))) -
                         term(lat_f_2d, v.sin_f_2d),
                     latitude_error, beta)) {
    return false;
  }

  const double lon = lambda, lat = beta;
  const double ls = std::sin(lon), lc = std::cos(lon);
  const double bs = std::sin(lat), bc = std::cos(lat);
  const double sin_obl = sin_obliquity, cos_obl = cos_obliquity;
  float sin_dec = 0;
  if (!certain_float((bc * ls) * sin_obl + bs * cos_obl, sin_declination_error, sin_dec) ||
      !(std::fabs(sin_dec) <= 0.5F)) {
    return false;
  }
  const double sd = sin_dec;
  const double dec_estimate = std::atan(sd / std::sqrt(1.0 - sd * sd));
  float dec = 0;
  if (!certain_float(dec_estimate, declination_relative_error * std::fabs(dec_estimate), dec)) {
    return false;
  }
  // The extended sine and cosine, which the sweep's instants use, and from
  // which the parts take their divisor.
  const SinCos dec_sc = sine_cosine(dec);
  const double dec_cos = static_cast<double>(dec_sc.cos);
  float cos_part = 0;
  float sin_part = 0;
  if (!certain_float((bc * lc) / dec_cos, ra_part_error, cos_part) ||
      !certain_float(((bc * ls) * cos_obl - bs * sin_obl) / dec_cos, ra_part_error, sin_part)) {
    return false;
  }
  const double q_estimate =
      std::atan(static_cast<double>(sin_part) / static_cast<double>(cos_part));
  float q = 0;
  if (!certain_float(q_estimate, ra_arctan_relative_error * std::fabs(q_estimate), q)) {
    return false;
  }
  moon.ecl_longitude = lambda;
  moon.ecl_latitude = beta;
  moon.sin_declination = sin_dec;
  moon.declination = dec;
  moon.right_ascension = resolve_quadrant(q, cos_part);
  declination = dec_sc;
  return true;
}

}  // namespace moontrack
