// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/horizon_elevation.h"

#include <cmath>

#include "lunar/rough_trig.h"
#include "numeric/certain_float.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

RoughSinCos rough_sin_cos(float x) {
  const double v = x;
  if (!(std::fabs(v) <= 1000.0)) return {};
  const RoughPair p = rough_sin_cos_of(v);
  return {p.sin, p.cos, true};
}

RoughSinCos double_sin_cos(const SinCos& v, float x) {
  if (!v.in_range || !(std::fabs(static_cast<double>(x)) <= 1000.0)) return {};
  return {static_cast<double>(v.sin), static_cast<double>(v.cos), true};
}

StationAngles station_angles(float latitude_rad, float longitude_rad) {
  const SinCos latitude = sine_cosine(latitude_rad);
  return {latitude_rad, longitude_rad, latitude, rough_sin_cos(latitude_rad),
          double_sin_cos(latitude, latitude_rad)};
}

float hour_term_of(float longitude_rad, float gha) {
  begin_line(line::hour_term);
  return store(ext{longitude_rad} - ext{gha});
}

float elevation_sine(const SinCos& declination, const SinCos& hour_term, const SinCos& latitude) {
  begin_line(line::elevation_sine);
  const SinCos& lat = checked(latitude);
  const SinCos& h = checked(hour_term);
  const SinCos& dec = checked(declination);
  return store(((lat.cos * h.cos) * dec.cos) + (dec.sin * lat.sin));
}

float elevation_sine(float declination, float hour_term, float latitude_rad) {
  return elevation_sine(sine_cosine(declination), sine_cosine(hour_term),
                        sine_cosine(latitude_rad));
}

float elevation_cosine(float se) {
  const ext s = se;
  begin_line(line::elevation_cosine);
  return store(square_root(1 - s * s));
}

float elevation_of(float se, float ce) {
  begin_line(line::elevation);
  return store(arctan(divide(se, ce)));
}

void horizon_elevation(MoonPosition& moon, const StationAngles& station, MoonTrig& trig) {
  moon.hour_term = hour_term_of(station.longitude_rad, moon.gha);
  trig.hour_term = sine_cosine(moon.hour_term);
  const float se = elevation_sine(trig.declination, trig.hour_term, station.latitude);
  moon.elevation = elevation_of(se, elevation_cosine(se));
}

// Why the short cut is safe. Let se be the stored sine, with -1 < se < 0.
//  - Line elevation_cosine: se * se is exact in extended precision (a
//    product of two 24-bit significands) and at most (1 - 2^-24)^2, so
//    1 - se * se is at least 2^-23 - 2^-48 > 0: the square root does not
//    fail, and ce lies between 3.4E-4 and 1 (not zero, no overflow).
//  - Line elevation: ce is not zero, so no Division by zero, and |se / ce|
//    is below 3000, so no Overflow. The quotient q is negative with
//    |q| >= |se| >= 2^-149, the smallest float, since ce <= 1. The
//    arctangent of a negative q is negative, with |arctan q| >= |q| pi/4
//    (|q| <= 1) or > pi/4 (|q| > 1): at least 1.5 times 2^-150, far more
//    than the arctangent's error, so it is stored as a negative float, never
//    as -0 (which the row test would take for 0, on the horizon).
//  So the full steps raise nothing and store an elevation below 0, and the
//  row test "elevation >= 0" fails: the row is not selected, whatever the
//  limit. A sine of exactly -1 (the Moon at the nadir) takes the full steps
//  and fails at line elevation with Division by zero, as ever; zero and -0
//  take them too.
//
// The rough test. se_ext, the extended value that elevation_sine stores, is
// ((cos lat cos h) cos dec) + sin dec sin lat with sines and cosines within
// about 1e-19 of the true ones; the same formula in double precision, with
// the rough sines and cosines of rough_trig.h (within 1e-13) and three
// roundings, is within 4e-13 of the true value. So where the double
// estimate lies in [-1 + 1e-6, -1e-9], se_ext lies in (-1 + 2^-25, -2^-149)
// (2^-25 is 3e-8), with a margin of more than two thousand: it is then stored as a float strictly between -1 and 0
// (values from -1 + 2^-25 on round up from -1, values up to -2^-149 stay
// below 0), the case of the short cut above. A Moon within 0.08 degrees of
// the nadir takes the full steps, which fail at line elevation when the
// stored sine is -1. What the skipped steps could
// raise is kept: the test is made only where the latitude, the declination
// and the hour term are within the trig limit (elevation_sine would raise
// Illegal function call otherwise), and line elevation_sine is still
// started.
namespace {

// Distances of the estimate from 0 and from -1 that no error of it can cross.
constexpr double margin_from_zero = 1.0e-9;
constexpr double margin_from_nadir = 1.0e-6;

// The double-precision estimates are made only where the latitude, the
// declination and the hour term are within +-1000 radians (rough_trig.h
// holds to 4096) and within the trig limit of the extended steps.
bool rough_inputs_usable(const StationAngles& station, const MoonTrig& trig,
                         const RoughSinCos& dec, float hour_term) {
  const double h = hour_term;
  if (!dec.usable || !station.rough_latitude.usable || !(std::fabs(h) <= 1000.0)) return false;
  return station.latitude.in_range && trig.declination.in_range;
}

// The formula of elevation_sine in double precision.
double rough_elevation_sine(const RoughSinCos& lat, const RoughPair& h, const RoughSinCos& dec) {
  return ((lat.cos * h.cos) * dec.cos) + (dec.sin * lat.sin);
}

bool below_by_margin(double se) {
  return se <= -margin_from_zero && se >= -1.0 + margin_from_nadir;
}

bool certainly_below(const StationAngles& station, const MoonTrig& trig, const RoughSinCos& dec,
                     float hour_term) {
  if (!rough_inputs_usable(station, trig, dec, hour_term)) return false;
  return below_by_margin(
      rough_elevation_sine(station.rough_latitude, rough_sin_cos_of(hour_term), dec));
}

void start_skipped_elevation_lines(MoonPosition& moon) {
  begin_line(line::elevation_sine);
  begin_line(line::elevation_cosine);
  begin_line(line::elevation);
  moon.elevation = -1.0F;
}

// The extended steps from the hour term's sine and cosine on.
bool elevation_after_hour_term(MoonPosition& moon, const StationAngles& station, MoonTrig& trig) {
  trig.hour_term = sine_cosine(moon.hour_term);
  const float se = elevation_sine(trig.declination, trig.hour_term, station.latitude);
  if (se < 0.0F && se > -1.0F) {
    begin_line(line::elevation_cosine);
    begin_line(line::elevation);
    moon.elevation = se;
    return false;
  }
  moon.elevation = elevation_of(se, elevation_cosine(se));
  return true;
}

}  // namespace

bool horizon_elevation_for_rows(MoonPosition& moon, const StationAngles& station, MoonTrig& trig,
                                const RoughSinCos& rough_declination) {
  moon.hour_term = hour_term_of(station.longitude_rad, moon.gha);
  if (certainly_below(station, trig, rough_declination, moon.hour_term)) {
    trig.hour_term = SinCos{0.0L, 1.0L, false};
    start_skipped_elevation_lines(moon);
    return false;
  }
  return elevation_after_hour_term(moon, station, trig);
}

// The sweep's elevation in double precision. Each stored value is decided by
// certain_float from a double estimate and a bound on its distance from the
// extended result: the sum of the estimate's error and the extended
// formula's, both from the true value of the formula at the same (float)
// inputs. The bounds are worked out below and used a hundred times over.
// The inputs of each value are the floats stored before it, the same on both
// paths once decided, so no error carries from one stored value to the next.
// Notation: u = 2^-53, the double rounding; eps = 1e-13, the error of the
// rough sine and cosine of the hour term (rough_trig.h). The extended sines,
// cosines and arctangents are within 2 units of 2^-64 of the true ones
// (below 1e-18 for values up to 1 in magnitude); the latitude's and the
// declination's, rounded to double (double_sin_cos), are within u|v| + 1e-18.
//  - elevation_sine: ((cos lat cos h) cos dec) + sin dec sin lat: the hour
//    term's cosine brings eps (its factor cos lat cos dec is at most 1), the
//    four others u + 1e-18 each, the four roundings u each: within
//    eps + 8u + 4e-18 of the true value, 1.0001e-13; the extended steps
//    within 1e-17. Bound: 1e-11. The same estimate, within 1e-13 of the true
//    value, serves the rough test below the horizon above.
//  - elevation_cosine, for a stored sine s with 0 < s < 1: s * s is exact in
//    double (48 bits), 1 - s * s is rounded once (relative u) and the square
//    root once (u): the estimate is within 1.5u + u^2 of the true value,
//    relative; the extended steps within 1.5 2^-64. Bound: 200u relative.
//    The cosine is then at least 3.4E-4 (s <= 1 - 2^-24) and certainly not
//    zero.
//  - elevation, for stored s and c as above: the quotient s / c is rounded
//    once (u) and the C library's arctangent is within one unit in the last
//    place (2u relative); arctan(q (1 + d)) is within |d| arctan q of
//    arctan q, since q / (1 + q^2) <= arctan q for q > 0: 3u relative, and
//    the extended quotient and arctangent within 2 2^-64. Bound: 400u
//    relative.
// Failures: the double path is taken only where the latitude, the
// declination and the hour term are within +-1000 radians (rough_trig.h
// holds to 4096) and the extended sines and cosines are in range, so within
// the trig limit (elevation_sine raises nothing); and only for a stored sine
// in (0, 1), where the square root's argument is positive, the cosine is not
// zero and the quotient is below 3000 (no Division by zero, no Overflow).
// Any other sine and any value not decided takes the extended steps from
// that value on, which raise what they raise at their own lines; the lines
// are started in the same order either way.
namespace {

constexpr double unit_roundoff = 0x1p-53;
constexpr double rough_error = 1.0e-13;
constexpr double ext_error = 1.0e-18;
constexpr double generous = 100.0;
constexpr double elevation_sine_error =
    generous * (rough_error + 8.0 * unit_roundoff + 14.0 * ext_error);
constexpr double elevation_cosine_relative = generous * 2.0 * unit_roundoff;
constexpr double elevation_relative = generous * 4.0 * unit_roundoff;

}  // namespace

bool horizon_elevation_for_sweep(MoonPosition& moon, const StationAngles& station, MoonTrig& trig,
                                 const RoughSinCos& declination_double, SweepInstant& instant) {
  moon.hour_term = hour_term_of(station.longitude_rad, moon.gha);
  instant.hour_term_ext = false;
  instant.elevation_extended = false;
  instant.rough = declination_double.usable && station.latitude_double.usable &&
                  std::fabs(static_cast<double>(moon.hour_term)) <= 1000.0;
  if (instant.rough) {
    instant.declination = declination_double;
    instant.hour_term = rough_sin_cos_of(moon.hour_term);
    const double se_estimate =
        rough_elevation_sine(station.latitude_double, instant.hour_term, declination_double);
    if (below_by_margin(se_estimate)) {
      trig.hour_term = SinCos{0.0L, 1.0L, false};
      start_skipped_elevation_lines(moon);
      return false;
    }
    float se = 0.0F;
    if (certain_float(se_estimate, elevation_sine_error, se) && se > 0.0F && se < 1.0F) {
      begin_line(line::elevation_sine);
      const double s = se;
      const double ce_estimate = std::sqrt(1.0 - s * s);
      float ce = 0.0F;
      if (certain_float(ce_estimate, ce_estimate * elevation_cosine_relative, ce)) {
        begin_line(line::elevation_cosine);
      } else {
        instant.elevation_extended = true;
        ce = elevation_cosine(se);
      }
      const double e_estimate = std::atan(s / static_cast<double>(ce));
      float e = 0.0F;
      if (certain_float(e_estimate, e_estimate * elevation_relative, e)) {
        begin_line(line::elevation);
        moon.elevation = e;
      } else {
        instant.elevation_extended = true;
        moon.elevation = elevation_of(se, ce);
      }
      return true;
    }
  }
  instant.hour_term_ext = true;
  instant.elevation_extended = true;
  return elevation_after_hour_term(moon, station, trig);
}

void horizon_elevation(MoonPosition& moon, float latitude_rad, float longitude_rad) {
  MoonTrig trig;
  trig.declination = sine_cosine(moon.declination);
  horizon_elevation(moon, station_angles(latitude_rad, longitude_rad), trig);
}

}  // namespace moontrack
