// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/horizon_azimuth.h"

#include "lunar/quotient_arctan.h"
#include "lunar/resolve_quadrant.h"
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
