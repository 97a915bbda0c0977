// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lunar/horizon_elevation.h"
#include "lunar/moon_position.h"
#include "numeric/checked_arith.h"

namespace moontrack {

// Cosine of the azimuth.
//
// Given:   declination, elevation, latitude_rad   float   radians
// Returns:  float  c - (sin lat / cos lat) * (sin e / cos e), where
//                  c = sin dec / (cos lat * cos e) is stored first
// Notes:
//  1. Two formulas, each stored (lines azimuth_cos_part, azimuth_cos_correct).
//  2. A zero divisor raises Division by zero; none arises for a float latitude
//     or an elevation from elevation_of.
float azimuth_cos_part(float declination, float elevation, float latitude_rad);
float azimuth_cos_part(const SinCos& declination, const SinCos& elevation, const SinCos& latitude);

// Sine of the azimuth.
//
// Given:   declination, hour_term, latitude_rad   float   radians
// Returns:  float  (sin h * cos dec) / sqrt(1 - sa * sa), where the sine of the
//                  elevation is formed afresh and stored first as
//                  sa = (sin lat * sin dec) + ((cos lat * cos dec) * cos h)
// Notes:
//  1. Two formulas, each stored (lines azimuth_sa, azimuth_sin_part). The sign
//     follows sin h: a Moon east of the meridian gets an azimuth below half a turn.
//  2. |sa| = 1 (the zenith) raises Division by zero (Overflow when sin h is 0
//     too), |sa| > 1 Illegal function call.
float azimuth_sin_part(float declination, float hour_term, float latitude_rad);
float azimuth_sin_part(const SinCos& declination, const SinCos& hour_term, const SinCos& latitude);

// Azimuth of the Moon at the station.
//
// Given:   declination   float   radians
//          hour_term     float   longitude_rad - gha, radians
//          elevation     float   radians
//          latitude_rad  float   station latitude, radians, positive north
// Returns:  float  radians from north through east, [0, full_turn]
// Notes:
//  1. quotient_arctan(sine part, cosine part), then resolve_quadrant, both on
//     line azimuth.
//  2. On the meridian (h = 0) the azimuth is exactly 0 north of the zenith and
//     exactly full_turn / 2 south of it.
//  3. A cosine part of exactly 0 (for example declination 0 seen from latitude
//     0) raises Division by zero, or Overflow when the sine part is 0 too.
float horizon_azimuth(float declination, float hour_term, float elevation, float latitude_rad);

// The same from moon.declination, moon.hour_term and moon.elevation with the
// sines and cosines already computed for the instant and the run.
float horizon_azimuth(const MoonPosition& moon, const StationAngles& station, const MoonTrig& trig);

// The same for the day sweep, after horizon_elevation_for_sweep: the stored
// values are decided in double precision where their floats are certain
// (certain_float), the extended steps taken for the whole azimuth where any
// is not.
//
// Given:   moon, station, trig and instant as horizon_elevation_for_sweep
//          left them, moon.elevation the elevation (it returned true)
// Returns:  float  horizon_azimuth(moon, station, trig), bit for bit
// Notes:
//  1. The same program lines in the same order, every failure at the same
//     line. trig.hour_term is filled when the extended steps need it.
float horizon_azimuth_for_sweep(const MoonPosition& moon, const StationAngles& station,
                                MoonTrig& trig, SweepInstant& instant);

}  // namespace moontrack
