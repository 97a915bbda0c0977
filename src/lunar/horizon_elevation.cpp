// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/horizon_elevation.h"

#include <cmath>

#include "lunar/rough_trig.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

RoughSinCos rough_sin_cos(float x) {
  const double v = x;
  if (!(std::fabs(v) <= 1000.0)) return {};
  const RoughPair p = rough_sin_cos_of(v);
  return {p.sin, p.cos, true};
}

StationAngles station_angles(float latitude_rad, float longitude_rad) {
  return {latitude_rad, longitude_rad, sine_cosine(latitude_rad), rough_sin_cos(latitude_rad)};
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

bool certainly_below(const StationAngles& station, const MoonTrig& trig, const RoughSinCos& dec,
                     float hour_term) {
  const double h = hour_term;
  if (!dec.usable || !station.rough_latitude.usable || !(std::fabs(h) <= 1000.0)) return false;
  if (!station.latitude.in_range || !trig.declination.in_range) return false;
  const RoughSinCos& lat = station.rough_latitude;
  const double se = ((lat.cos * rough_sin_cos_of(h).cos) * dec.cos) + (dec.sin * lat.sin);
  return se <= -margin_from_zero && se >= -1.0 + margin_from_nadir;
}

}  // namespace

bool horizon_elevation_for_rows(MoonPosition& moon, const StationAngles& station, MoonTrig& trig,
                                const RoughSinCos& rough_declination) {
  moon.hour_term = hour_term_of(station.longitude_rad, moon.gha);
  if (certainly_below(station, trig, rough_declination, moon.hour_term)) {
    trig.hour_term = SinCos{0.0L, 1.0L, false};
    begin_line(line::elevation_sine);
    begin_line(line::elevation_cosine);
    begin_line(line::elevation);
    moon.elevation = -1.0F;
    return false;
  }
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

void horizon_elevation(MoonPosition& moon, float latitude_rad, float longitude_rad) {
  MoonTrig trig;
  trig.declination = sine_cosine(moon.declination);
  horizon_elevation(moon, station_angles(latitude_rad, longitude_rad), trig);
}

}  // namespace moontrack
