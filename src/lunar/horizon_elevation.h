// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/moon_position.h"
#include "lunar/rough_trig.h"
#include "numeric/checked_arith.h"

namespace moontrack {

// The station as the horizon formulas use it: its position and the sine and
// cosine of its latitude, which stay the same for the whole run.
// Sines and cosines in double precision, from the C library's double
// functions, for the below-the-horizon test of horizon_elevation_for_rows.
struct RoughSinCos {
  double sin = 0.0;
  double cos = 1.0;
  bool usable = false;  // the angle is within +-1000 radians
};
RoughSinCos rough_sin_cos(float x);

// An extended sine and cosine rounded to double (each within 2^-53 of its
// magnitude plus 1e-18 of the true value).
//
// Given:   v   sine_cosine(x);  x   its argument
// Returns:  the two rounded to double; usable when v is in range and x is
//           within +-1000 radians
RoughSinCos double_sin_cos(const SinCos& v, float x);

struct StationAngles {
  float latitude_rad = 0.0F;   // radians, positive north
  float longitude_rad = 0.0F;  // radians, positive west
  SinCos latitude;             // of latitude_rad; beyond the trig limit the
                               // first formula using it fails
  RoughSinCos rough_latitude;  // of latitude_rad
  RoughSinCos latitude_double; // double_sin_cos(latitude, latitude_rad)
};

StationAngles station_angles(float latitude_rad, float longitude_rad);

// The station's local hour angle with its sign reversed.
//
// Given:   longitude_rad  float   station longitude, radians, positive west
//          gha            float   Greenwich hour angle, radians
// Returns:  float  longitude_rad - gha, not reduced (positive while the Moon
//                  is east of the meridian)
// Notes:   stored once (line hour_term). Cannot fail.
float hour_term_of(float longitude_rad, float gha);

// Sine of the elevation.
//
// Given:   declination, hour_term, latitude_rad   float   radians
// Returns:  float  ((cos lat * cos h) * cos dec) + (sin dec * sin lat)
// Notes:
//  1. Stored once (line elevation_sine).
//  2. A latitude or hour term above 2^31 in magnitude raises Illegal function call.
float elevation_sine(float declination, float hour_term, float latitude_rad);
float elevation_sine(const SinCos& declination, const SinCos& hour_term, const SinCos& latitude);

// Cosine of the elevation from its sine.
//
// Given:   se   float   elevation_sine(...)
// Returns:  float  sqrt(1 - se * se)
// Notes:   stored once (line elevation_cosine); |se| > 1 raises Illegal function call.
float elevation_cosine(float se);

// The elevation, the arcsine of se taken through the arctangent.
//
// Given:   se, ce   float   stored sine and cosine of the elevation
// Returns:  float  arctan(se / ce), true radians in (-pi/2, pi/2)
// Notes:   stored once (line elevation). ce = 0 (the Moon exactly at the zenith
//          or the nadir) raises Division by zero.
float elevation_of(float se, float ce);

// Elevation of the Moon at the station.
//
// Given:   moon.declination, moon.gha   radians
//          latitude_rad    float   station latitude, radians, positive north
//          longitude_rad   float   station longitude, radians, positive west
// Writes:  moon.hour_term, moon.elevation (radians, positive above the horizon)
// Notes:   computed for every instant: the caller selects rows from it.
void horizon_elevation(MoonPosition& moon, float latitude_rad, float longitude_rad);

// The same with the station's angles of the run and the instant's
// trig.declination; also fills trig.hour_term.
void horizon_elevation(MoonPosition& moon, const StationAngles& station, MoonTrig& trig);

// The elevation as far as the row test needs it: as horizon_elevation, except
// that when the sine of the elevation is negative (and above -1) the square
// root and the arctangent are left out, since the elevation they would store
// is then negative for certain and they cannot fail.
//
// Returns:  true   moon.elevation is the elevation, as horizon_elevation gives it
//           false  the Moon is below the horizon; moon.elevation holds the
//                  (negative) sine of the elevation, not the elevation
// Notes:
//  1. The same program lines are started in the same order either way, and
//     every failure horizon_elevation raises is raised at the same line.
//  2. With rough_declination (rough_sin_cos(moon.declination)) given, a
//     Moon far enough below the horizon is found from a double-precision
//     estimate of the elevation's sine, without the extended sine and cosine
//     of the hour term; trig.hour_term is then left marked as not computed
//     and moon.elevation holds a negative stand-in.
bool horizon_elevation_for_rows(MoonPosition& moon, const StationAngles& station, MoonTrig& trig,
                                const RoughSinCos& rough_declination = {});

// What the day sweep's elevation leaves for the azimuth of the same instant.
struct SweepInstant {
  RoughPair hour_term;         // rough sine and cosine of moon.hour_term, when `rough`
  RoughSinCos declination;     // the declination_double given
  bool rough = false;          // the double-precision path's inputs are in its ranges
  bool hour_term_ext = false;  // trig.hour_term holds the extended sine and cosine
  // Whether the elevation's or the azimuth's values took the extended steps
  // (any of them), for the tests' counts of how often that happens.
  bool elevation_extended = false;
  bool azimuth_extended = false;
};

// The elevation as horizon_elevation_for_rows gives it, for the day sweep:
// the sine, cosine and the elevation itself are decided in double precision
// where their floats are certain (certain_float), the extended steps taken
// where they are not.
//
// Given:   moon.declination, moon.gha; trig.declination; declination_double
//          (double_sin_cos(trig.declination, moon.declination))
// Writes:  moon.hour_term, moon.elevation; trig.hour_term only when the
//          extended steps needed it (instant.hour_term_ext); instant, for
//          horizon_azimuth_for_sweep
// Returns:  as horizon_elevation_for_rows, with the same stored values
// Notes:
//  1. The same program lines in the same order, every failure at the same
//     line, as horizon_elevation_for_rows.
bool horizon_elevation_for_sweep(MoonPosition& moon, const StationAngles& station, MoonTrig& trig,
                                 const RoughSinCos& declination_double, SweepInstant& instant);

}  // namespace moontrack
