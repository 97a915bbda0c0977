// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/horizon_azimuth.h"

#include <cmath>

#include "lunar/quotient_arctan.h"
#include "lunar/resolve_quadrant.h"
#include "lunar/rough_trig.h"
#include "numeric/certain_float.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

float azimuth_cos_part(const SinCos& declination, const SinCos& elevation, const SinCos& latitude) {
  begin_line(line::azimuth_cos_part);
  const SinCos& dec = checked(declination);
  const SinCos& lat = checked(latitude);
  const SinCos& e = checked(elevation);
  const float c = store(divide(dec.sin, lat.cos * e.cos));
  begin_line(line::azimuth_cos_correct);
  return store(ext{c} - divide(lat.sin, lat.cos) * divide(e.sin, e.cos));
}

float azimuth_sin_part(const SinCos& declination, const SinCos& hour_term, const SinCos& latitude) {
  begin_line(line::azimuth_sa);
  const SinCos& dec = checked(declination);
  const SinCos& lat = checked(latitude);
  const SinCos& h = checked(hour_term);
  const ext sa = store((lat.sin * dec.sin) + ((lat.cos * dec.cos) * h.cos));
  begin_line(line::azimuth_sin_part);
  return store(divide(h.sin * dec.cos, square_root(1 - sa * sa)));
}

float azimuth_cos_part(float declination, float elevation, float latitude_rad) {
  return azimuth_cos_part(sine_cosine(declination), sine_cosine(elevation),
                          sine_cosine(latitude_rad));
}

float azimuth_sin_part(float declination, float hour_term, float latitude_rad) {
  return azimuth_sin_part(sine_cosine(declination), sine_cosine(hour_term),
                          sine_cosine(latitude_rad));
}

float horizon_azimuth(const MoonPosition& moon, const StationAngles& station, const MoonTrig& trig) {
  const SinCos elevation = sine_cosine(moon.elevation);
  const float cos_part = azimuth_cos_part(trig.declination, elevation, station.latitude);
  const float sin_part = azimuth_sin_part(trig.declination, trig.hour_term, station.latitude);
  begin_line(line::azimuth);
  return resolve_quadrant(quotient_arctan(sin_part, cos_part), cos_part);
}

// The sweep's azimuth in double precision: each stored value decided by
// certain_float as in horizon_elevation_for_sweep, from the floats stored
// before it, under a bound worked out below and used a hundred times over.
// Notation as there: u = 2^-53; eps = 1e-13, the error of the rough sines
// and cosines of the hour term and the elevation (rough_trig.h); x = 1e-18:
// the latitude's and the declination's extended sines and cosines rounded to
// double are within u|v| + x of the true ones, and the extended steps' own
// sines and cosines within x. The first-order bounds below leave out terms
// of less than 1e-5 of them: the divisors are bounded away from zero (the
// elevation's cosine by 1e-6, cos lat cos e by 1e-12).
//  - azimuth_cos_part, c = sin dec / (cos lat cos e): the divisor's estimate
//    is within |cos lat| eps + 2u|d| + 2x of the true d, the dividend within
//    u|sin dec| + x, the quotient is rounded once: within
//    |c| (4u + eps / |cos e|) + x (1 + 2|c|) / |d|. Bound: that, times 100;
//    the extended steps' error is the same with eps and u below 1e-18.
//  - azimuth_cos_correct, v = c - (sin lat / cos lat) (sin e / cos e), with
//    the stored c: the latitude's tangent t within 3u|t| + x (1 + |t|) /
//    |cos lat|, the elevation's within eps (1 + |t|) / |cos e| + u|t|, their
//    product p within |t2| dt1 + |t1| dt2 + dt1 dt2 + u|p|, the difference
//    adds u|v|. Bound: that, times 100.
//  - azimuth_sa: the formula of elevation_sine in another order, within
//    eps + 8u + 4x, as there. Bound: 1e-11.
//  - azimuth_sin_part, w = (sin h cos dec) / sqrt(1 - sa^2), with the stored
//    sa, |sa| < 1: the dividend within eps + x + 2u|n|, the root r (at least
//    3.4E-4) within 1.5u relative as the elevation's cosine, the quotient
//    rounded once: within (eps + x) / r + 5u|w|. Bound: that, times 100.
//  - azimuth, arctan(w / v) of the stored parts: 3u relative, as the
//    elevation. Bound: 400u relative.
// resolve_quadrant then works on the stored floats as ever.
// Failures: the double path is taken only for a latitude, declination and
// hour term within the ranges horizon_elevation_for_sweep checked (within
// the trig limit: no Illegal function call from the sines and cosines) and
// an elevation in (0, pi/2) from it; where the divisors cos e and
// cos lat cos e are at least 1e-6 and 1e-12 (no Division by zero, and the
// parts below 1e25, no Overflow); where |sa| < 1 (the root's argument is
// positive and not zero); where the cosine part is not zero (no Division by
// zero at line azimuth; the quotient of two floats is far inside the
// extended range). Otherwise, or where any value is not decided, the
// extended steps compute the whole azimuth, starting their lines and raising
// their failures as ever.
namespace {

constexpr double unit_roundoff = 0x1p-53;
constexpr double rough_error = 1.0e-13;
constexpr double ext_error = 1.0e-18;
constexpr double generous = 100.0;
constexpr double least_cos_elevation = 1.0e-6;
constexpr double least_divisor = 1.0e-12;
constexpr double sa_error = generous * (rough_error + 8.0 * unit_roundoff + 14.0 * ext_error);
constexpr double azimuth_relative = generous * 4.0 * unit_roundoff;

struct AzimuthFloats {
  float cos_part = 0.0F;
  float angle = 0.0F;
};

bool azimuth_in_double(const MoonPosition& moon, const StationAngles& station,
                       const RoughSinCos& dec, const RoughPair& h, AzimuthFloats& out) {
  const RoughSinCos& lat = station.latitude_double;
  if (!(moon.elevation > 0.0F && moon.elevation < 1.5707963F)) return false;
  const RoughPair e = rough_sin_cos_of(moon.elevation);
  if (!(e.cos >= least_cos_elevation)) return false;

  const double divisor = lat.cos * e.cos;
  const double d = std::fabs(divisor);
  if (!(d >= least_divisor)) return false;
  const double c_estimate = dec.sin / divisor;
  const double c_abs = std::fabs(c_estimate);
  float c = 0.0F;
  if (!certain_float(c_estimate,
                     generous * (c_abs * (4.0 * unit_roundoff + rough_error / e.cos) +
                                 ext_error * (1.0 + 2.0 * c_abs) / d),
                     c)) {
    return false;
  }

  const double t_lat = lat.sin / lat.cos;
  const double t_lat_error = 3.0 * unit_roundoff * std::fabs(t_lat) +
                             ext_error * (1.0 + std::fabs(t_lat)) / std::fabs(lat.cos);
  const double t_e = e.sin / e.cos;
  const double t_e_error =
      rough_error * (1.0 + std::fabs(t_e)) / e.cos + unit_roundoff * std::fabs(t_e);
  const double p = t_lat * t_e;
  const double v_estimate = static_cast<double>(c) - p;
  const double p_error = std::fabs(t_e) * t_lat_error + std::fabs(t_lat) * t_e_error +
                         t_lat_error * t_e_error + unit_roundoff * std::fabs(p);
  float v = 0.0F;
  if (!certain_float(v_estimate, generous * (p_error + unit_roundoff * std::fabs(v_estimate)), v) ||
      v == 0.0F) {
    return false;
  }

  const double sa_estimate = (lat.sin * dec.sin) + ((lat.cos * dec.cos) * h.cos);
  float sa = 0.0F;
  if (!certain_float(sa_estimate, sa_error, sa) || !(sa > -1.0F && sa < 1.0F)) return false;
  const double s = sa;
  const double r = std::sqrt(1.0 - s * s);
  const double w_estimate = (h.sin * dec.cos) / r;
  float w = 0.0F;
  if (!certain_float(w_estimate,
                     generous * ((rough_error + ext_error) / r +
                                 5.0 * unit_roundoff * std::fabs(w_estimate)),
                     w)) {
    return false;
  }

  const double a_estimate = std::atan(static_cast<double>(w) / static_cast<double>(v));
  if (!certain_float(a_estimate, std::fabs(a_estimate) * azimuth_relative, out.angle)) return false;
  out.cos_part = v;
  return true;
}

}  // namespace

float horizon_azimuth_for_sweep(const MoonPosition& moon, const StationAngles& station,
                                MoonTrig& trig, SweepInstant& instant) {
  AzimuthFloats a;
  instant.azimuth_extended = false;
  if (instant.rough &&
      azimuth_in_double(moon, station, instant.declination, instant.hour_term, a)) {
    begin_line(line::azimuth_cos_part);
    begin_line(line::azimuth_cos_correct);
    begin_line(line::azimuth_sa);
    begin_line(line::azimuth_sin_part);
    begin_line(line::azimuth);
    return resolve_quadrant(a.angle, a.cos_part);
  }
  instant.azimuth_extended = true;
  if (!instant.hour_term_ext) {
    trig.hour_term = sine_cosine(moon.hour_term);
    instant.hour_term_ext = true;
  }
  return horizon_azimuth(moon, station, trig);
}

float horizon_azimuth(float declination, float hour_term, float elevation, float latitude_rad) {
  MoonPosition moon;
  moon.declination = declination;
  moon.hour_term = hour_term;
  moon.elevation = elevation;
  MoonTrig trig;
  trig.declination = sine_cosine(declination);
  trig.hour_term = sine_cosine(hour_term);
  return horizon_azimuth(moon, station_angles(latitude_rad, 0.0F), trig);
}

}  // namespace moontrack
