// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/horizon_elevation.h"

#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

StationAngles station_angles(float latitude_rad, float longitude_rad) {
  return {latitude_rad, longitude_rad, sine_cosine(latitude_rad)};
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

void horizon_elevation(MoonPosition& moon, float latitude_rad, float longitude_rad) {
  MoonTrig trig;
  trig.declination = sine_cosine(moon.declination);
  horizon_elevation(moon, station_angles(latitude_rad, longitude_rad), trig);
}

}  // namespace moontrack
